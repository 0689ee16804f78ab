// What a person sees of the seats and of his turn at a single-mode table: pictures and names at every
// seat, his turn time as set in Options, and what the room does for him when that time runs out.
#include "table/DataManager2.h"
#include "table/Timer.h"
#include "tests/table/GameTableFixture.h"
#include "ui/Image.h"
#include "ui/Text.h"

#include <gmock/gmock.h>
#include <set>

namespace kerno {
namespace {

class TurnTest : public GameTableFixture {
protected:
    ~TurnTest() override {
        ProfileManager::isProfileReady = false;
        DataManager2::SetTurnTimer(DataManager2::DefaultTurnTimer);
    }

    // Frames until the condition holds, at most the given seconds of table time.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int f = 0; f < int(seconds / Frame); ++f) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    bool LocalBids() const { return Bid::isVisible && !Bid::isBidConfirmed; }
    Timer* LocalTimer() const {
        return Seat4().PlayerTagTimer ? Seat4().PlayerTagTimer->Get<Timer>() : nullptr;
    }
    std::string LocalBubble() const {
        Node* bubble = Find("MSG4");
        Node* text = bubble && bubble->active ? bubble->find_or_null("Text") : nullptr;
        return text && text->text ? text->text->text : "";
    }
};

// A table is made while the screen before it is still the current scene, and a signed-up player's
// profile is ready at once: every seat must still show its picture, not an empty circle.
TEST_F(TurnTest, EverySeatShowsItsPictureWhateverSceneWasCurrent) {
    ProfileManager::isProfileReady = true;
    Scene lobby("Lobby");
    Scene::SetCurrent(&lobby);
    Open(1);
    Step(3);
    for (int n = 1; n <= 4; ++n) {
        const std::string circle = "AvatarCircle" + std::to_string(n);
        Node* seat = Find("PlayerHand" + std::to_string(n));
        ASSERT_TRUE(seat);
        Node* image = seat->find_or_null(circle + "/Avatar/Image");
        Node* join = seat->find_or_null(circle + "/Avatar/Join");
        ASSERT_TRUE(image && image->image) << circle;
        EXPECT_TRUE(image->active) << circle;
        EXPECT_TRUE(!image->image->sprite.empty() || image->Child("RobotFace")) << circle;
        EXPECT_TRUE(!join || !join->active) << circle;
    }
}

TEST_F(TurnTest, NamesAndPicturesAtATableAreDistinct) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
        Open(6, seed);
        std::set<std::string> names(table->NickNames.begin(), table->NickNames.end());
        EXPECT_EQ(names.size(), 4u) << "seed " << seed;
        std::set<std::string> pictures;
        for (int r = 0; r < 3; ++r) pictures.insert(table->RoomPlayers.AvatarNames[r]);
        EXPECT_EQ(pictures.size(), 3u) << "seed " << seed;
        scene->End();
        scene.reset();
    }
}

TEST(TurnTimerSetting, StepsThroughTheChoicesAndRefusesOthers) {
    TempDataDir data;
    EXPECT_EQ(DataManager2::GetTurnTimer(), DataManager2::DefaultTurnTimer);
    EXPECT_GE(DataManager2::DefaultTurnTimer, 30); // nothing presses a person at his own table
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) seen.push_back(DataManager2::NextTurnTimer());
    EXPECT_EQ(seen, (std::vector<int>{60, 0, 15, 30}));
    DataManager2::SetTurnTimer(7); // none of the choices
    EXPECT_EQ(DataManager2::GetTurnTimer(), DataManager2::DefaultTurnTimer);
}

TEST_F(TurnTest, WithoutALimitTheRoomWaitsForThePersonAndShowsNoTimer) {
    DataManager2::SetTurnTimer(0);
    Open(0);
    ASSERT_TRUE(StepUntil([&] { return LocalBids(); }, 120));
    EXPECT_FALSE(Seat4().PlayerTagTimer->active);
    Step(int(90 / Frame));
    EXPECT_TRUE(LocalBids());
    EXPECT_FALSE(Seat4().PlayerTagTimer->active);
}

TEST_F(TurnTest, ATurnLeftToRunOutIsWarnedAndMarkedAsPlayedForHim) {
    DataManager2::SetTurnTimer(15);
    Open(0);
    ASSERT_TRUE(StepUntil([&] { return LocalBids(); }, 120));
    ASSERT_TRUE(LocalTimer());
    EXPECT_TRUE(Seat4().PlayerTagTimer->active);
    EXPECT_DOUBLE_EQ(LocalTimer()->Delay, 15);
    ASSERT_TRUE(StepUntil([&] { return LocalTimer()->isAnimateRunning; }, 15));
    EXPECT_GE(LocalTimer()->level, 15 * 0.7 - 0.1); // the warning comes in the last seconds
    ASSERT_TRUE(StepUntil([&] { return !LocalBids(); }, 6));
    EXPECT_THAT(LocalBubble(), ::testing::StartsWith(I18n::Translate("BidForYou")));
}

// With "Auto" on the room plays for him at a robot's pace, not after his whole turn time.
TEST_F(TurnTest, AutoPlaysTheLocalSeatAtRobotPace) {
    DataManager2::SetTurnTimer(60);
    Open(6);
    Click(Find("AutoButton"));
    Step(2);
    ASSERT_FALSE(table->is_Player4Active);
    ASSERT_TRUE(StepUntil([&] { return table->play->isPlayCardAllowed; }, 120));
    EXPECT_TRUE(StepUntil([&] { return !table->play->isPlayCardAllowed; }, 3));
    EXPECT_EQ(LocalBubble().find(I18n::Translate("PlayedForYou")), std::string::npos);
}

} // namespace
} // namespace kerno
