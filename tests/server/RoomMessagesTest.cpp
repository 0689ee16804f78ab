#include "protocol/TextFields.h"
#include "tests/base/LogCapture.h"
#include "tests/server/RoomDriver.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

constexpr int kMe = 1002;

// Room traces on, for the tests that read the room's log lines.
class RoomLog : public ::testing::Test {
protected:
    void SetUp() override { DataManager::isDebugLog = true; }
    void TearDown() override {
        DataManager::isDebugLog = false;
        DataManager::isSingleMode = true;
    }
    LogCapture capture;
};

TEST(RoomMessages, NumbersRunFromOneAndRestartAtHandEnd) {
    RoomDriver d(0, 1, {-1, -2, -3, kMe});
    ASSERT_GE(d.delivered.size(), 2u);
    EXPECT_EQ(d.delivered[0].message.CodeMsg, "GN");
    EXPECT_EQ(d.delivered[0].message.MsgNo, 1);
    EXPECT_EQ(d.delivered[1].message.CodeMsg, "HB");
    EXPECT_EQ(d.delivered[1].message.MsgNo, 2);
    EXPECT_EQ(d.delivered[1].message.i1, 1); // the first hand goes to seat 1
    d.Start();
    ASSERT_TRUE(d.StepUntil("HE", 5000));
    EXPECT_EQ(d.Last("HE")->MsgNo, 1);
    EXPECT_EQ(d.room->listMessage.size(), 1u);
    ASSERT_TRUE(d.StepUntil("HB"));
    EXPECT_EQ(d.Last("HB")->MsgNo, 2);
}

TEST(RoomMessages, ResendGivesTheKeptMessagesFromTheAskedNumber) {
    RoomDriver d(1, 2, {-1, -2, -3, kMe});
    d.Start();
    while (d.room->messageNo < 7) d.Step();
    while (d.room->listMessage.size() > 7) d.room->listMessage.pop_back();
    std::vector<std::string> kept;
    for (const auto& m : d.room->listMessage) kept.push_back(m.Serialize());
    d.room->EventTime = 0.4f;

    // One text to the asker's seat, his own view of the kept messages; the turn's wait untouched.
    d.seatDelivered.clear();
    d.Send("GARM", kMe, [](MessageStruct& m) { m.i1 = 3; });
    ASSERT_EQ(d.seatDelivered.size(), 1u);
    EXPECT_EQ(d.seatDelivered[0].seat, 4);
    EXPECT_EQ(d.seatDelivered[0].userId, kMe);
    const std::vector<std::string> resent = TextFields::Split(d.seatDelivered[0].text, '#');
    ASSERT_EQ(resent.size(), 5u);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(resent[k], d.room->ViewFor(4, d.room->listMessage[2 + k]).Serialize()) << kept[2 + k];
    EXPECT_FLOAT_EQ(d.room->EventTime, 0.4f);
    EXPECT_EQ(d.seatDelivered[0].text, d.room->srvGetRoomMessage(3, 4));

    d.room->isRoomInPause = true; // time passes, nothing steps
    d.room->DoEvents(5.f);        // past the resend interval
    const std::size_t before = d.seatDelivered.size();
    d.Send("GARM", kMe, [](MessageStruct& m) { m.i1 = 99; });
    d.Send("GARM", -2, [](MessageStruct& m) { m.i1 = 1; });
    EXPECT_EQ(d.seatDelivered.size(), before); // nothing kept that far, and nothing for robots
}

TEST(RoomMessages, PlayersLeavingPassTheMasterOnAndTheLastOnePausesTheRoom) {
    RoomDriver d(0, 3, {1001, -2, 1003, -4});
    d.Start();
    ASSERT_TRUE(d.StepUntil("BYT"));
    ASSERT_EQ(d.Last("BYT")->PlayerTarget, 1003);
    d.room->DisconnectPlayer(555); // in no seat
    EXPECT_EQ(d.Count("PDC"), 0);

    d.room->DisconnectPlayer(1001);
    const MessageStruct* left = d.Last("PDC");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->i1, 1001);
    EXPECT_EQ(left->i2, -1);
    EXPECT_EQ(left->i3, 1003);
    EXPECT_EQ(left->s1, "Auto 1");
    EXPECT_EQ(left->s2, "N");
    EXPECT_EQ(d.room->getPlayerId(1), -1);
    // The kept deal now names the robot, and a resent departure has no code.
    for (int twice = 0; twice < 2; ++twice) {
        for (const std::string& text : TextFields::Split(d.room->srvGetRoomMessage(1, 3), '#')) {
            MessageStruct m;
            m.DeSerialize(text);
            EXPECT_NE(m.CodeMsg, "PDC");
            if (m.CodeMsg == "CD") {
                EXPECT_EQ(m.i1, -1);
            }
            if (m.MsgNo == left->MsgNo) {
                EXPECT_EQ(m.CodeMsg, "");
            }
        }
    }

    d.room->DisconnectPlayer(1003); // while he is to bid
    EXPECT_EQ(d.Last("PDC")->i3, -1);
    EXPECT_EQ(d.Last("PDC")->s2, "O");
    d.Send("BPC", 1003, [](MessageStruct& m) { m.i1 = 8; });
    EXPECT_EQ(d.room->choosedBid, -1);
    const int steps = d.room->nb_events;
    d.room->DoEvents(100);
    EXPECT_EQ(d.room->nb_events, steps);
}

TEST_F(RoomLog, PauseFreezesTheClockAndContinueResumes) {
    RoomDriver d(2, 4, {-1, -2, -3, kMe});
    d.Start();
    d.room->EventTime = 0.25f;
    d.Send("RP", kMe);
    EXPECT_TRUE(capture.Contains("===============  Pause ON on room 0"));
    const int steps = d.room->nb_events;
    d.room->DoEvents(100);
    EXPECT_EQ(d.room->EventTime, 0.25f);
    EXPECT_EQ(d.room->nb_events, steps);
    d.Send("RC", kMe);
    EXPECT_TRUE(capture.Contains("============== Pause OF on room 0"));
    d.room->DoEvents(100);
    EXPECT_EQ(d.room->nb_events, steps + 1);
}

TEST(RoomClock, LastEventTimeMovesWithTheTimeTheOwnerGives) {
    RoomDriver d(0, 6);
    d.Start();
    const auto start = d.room->lastEventTime;
    auto seconds = [&] { return std::chrono::duration<double>(d.room->lastEventTime - start).count(); };
    d.room->DoEvents(100); // a step
    EXPECT_NEAR(seconds(), 100, 1e-3);
    d.room->DoEvents(0.25f); // too early for the next step
    EXPECT_NEAR(seconds(), 100, 1e-3);
    d.room->DoEvents(100);
    EXPECT_NEAR(seconds(), 200.25, 1e-3);
}

TEST_F(RoomLog, ChoicesAtTheWrongTimeOrFromTheWrongPlayerAreRefused) {
    RoomDriver d(0, 5, {-1, -2, -3, kMe});
    d.Start();
    ASSERT_TRUE(d.StepUntil("BYT"));
    struct Case {
        std::string code;
        int sender;
        std::string card;
        int bidOrTrick;
        std::string logged;
    };
    auto refuse = [&](const Case& c) {
        capture.lines.clear();
        const std::string chosen = d.room->choosedCard;
        const int bid = d.room->choosedBid;
        d.Send(c.code, c.sender, [&](MessageStruct& m) {
            m.s1 = c.card;
            m.i1 = c.bidOrTrick;
            m.trickNo = c.bidOrTrick;
        });
        EXPECT_TRUE(capture.Contains(c.logged)) << c.logged;
        EXPECT_EQ(d.room->choosedCard, chosen);
        EXPECT_EQ(d.room->choosedBid, bid);
    };
    const std::vector<Case> whileBidding = {
        {"PCC", kMe, "2C", 1, "Error, PlayerHasChoosedCard ingorée car status=WaitingPlayerToBid"},
        {"BPC", -1, "", 5, "SrvRoom 0: \"BPC\" from seat 0 refused: no person sits there"},
        {"BPC", kMe, "", 1, "Error, PlayerHasChoosedBid ingorée car non valide:1"},
        {"BPC", kMe, "", 14, "Error, PlayerHasChoosedBid ingorée car non valide:14"},
        {"PAPC", kMe, "", 1, "SrvRoom 0: \"PAPC\" from seat 4 refused: not this seat's turn to draw"},
    };
    for (const Case& c : whileBidding) refuse(c);

    d.Send("BPC", kMe, [](MessageStruct& m) { m.i1 = 4; });
    EXPECT_EQ(d.room->choosedBid, 4);
    EXPECT_FLOAT_EQ(d.room->userInterval, 0.1f);
    ASSERT_TRUE(d.StepUntil("BPB"));
    EXPECT_EQ(d.Last("BPB")->i1, 4);

    // Up to a turn of mine where I have a choice.
    while (d.StepUntil("PYT") && d.Last("PYT")->PlayerTarget != kMe) {
    }
    ASSERT_EQ(d.room->CurrentPlayerId, kMe);
    const int trick = d.room->CG.trickNo;
    std::string notMine;
    for (const std::string& card : CardGameRules52::cardCod)
        if (d.room->CG.player_no[d.room->CG.getCardIndex(card)] != 4) notMine = card;
    const std::vector<Case> whilePlaying = {
        {"PCC", -1, d.Last("PYT")->s1, trick, "SrvRoom 0: \"PCC\" from seat 0 refused: no person sits there"},
        {"PCC", kMe, notMine, trick, "Error, PlayerHasChoosedCard card non valid: " + notMine},
        {"BPC", kMe, "", 6, "Error, PlayerHasChoosedBid ingorée car non attendue:6"},
    };
    for (const Case& c : whilePlaying) refuse(c);

    // Single mode takes a stale trick number (online rooms refuse it).
    const std::string best = d.Last("PYT")->s1;
    std::string lower = best;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    d.Send("PCC", kMe, [&](MessageStruct& m) {
        m.s1 = lower;
        m.trickNo = trick - 1;
    });
    EXPECT_EQ(d.room->choosedCard, best);
    ASSERT_TRUE(d.StepUntil("PPC"));
    EXPECT_EQ(d.Last("PPC")->s1, best);
    EXPECT_EQ(d.Last("PPC")->PlayerTarget, kMe);
}

TEST_F(RoomLog, RobotPlaySwitchTogglesOnlyTheSendersOwnSeat) {
    RoomDriver d(1, 6, {-1, -2, -3, kMe});
    d.Start();
    ASSERT_TRUE(d.StepUntil("CD"));
    d.Send("P_AUTO", kMe, [](MessageStruct& m) { m.i1 = kMe; });
    ASSERT_NE(d.Last("P_AUTO"), nullptr);
    EXPECT_EQ(d.Last("P_AUTO")->i1, kMe);
    EXPECT_EQ(d.Last("P_AUTO")->s1, "N");
    EXPECT_FALSE(d.room->isPlayerActive[3]);
    EXPECT_TRUE(capture.Contains(">>> EV_PLAYER_AUTO: id=1002 Active=False"));

    d.Send("P_AUTO", kMe, [](MessageStruct& m) { m.i1 = -2; });  // another seat
    d.Send("P_AUTO", 777, [](MessageStruct& m) { m.i1 = 777; }); // nobody's seat
    EXPECT_EQ(d.Count("P_AUTO"), 1);
    EXPECT_FALSE(d.room->isPlayerActive[3]);

    // Played for: a short turn, then the proposal.
    ASSERT_TRUE(d.StepUntil("BYT"));
    EXPECT_EQ(d.Last("BYT")->i3, 5);
    d.Send("P_AUTO", kMe, [](MessageStruct& m) { m.i1 = kMe; });
    EXPECT_EQ(d.Last("P_AUTO")->s1, "Y");
    EXPECT_TRUE(d.room->isPlayerActive[3]);
}

TEST(RoomMessages, APersonWhoMissesTurnsIsPlayedForUntilHeAnswers) {
    RoomDriver d(0, 7, {-1, -2, -3, kMe});
    d.Start();
    while (d.Count("P_AUTO") == 0 && d.StepUntil("BYT", 200)) {
    }
    while (d.Count("P_AUTO") == 0 && d.StepUntil("PYT", 500)) {
    }
    ASSERT_EQ(d.Count("P_AUTO"), 1);
    EXPECT_EQ(d.Last("P_AUTO")->s1, "N");
    EXPECT_EQ(d.Last("P_AUTO")->i1, kMe);
    EXPECT_FALSE(d.room->isPlayerActive[3]);
    // The short turn the room gives him, then his own card makes him active again.
    const MessageStruct* turn = d.Last("PYT");
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->i3, 3);
    d.Send("PCC", kMe, [&](MessageStruct& m) {
        m.s1 = turn->s1;
        m.trickNo = turn->trickNo;
    });
    EXPECT_EQ(d.Last("P_AUTO")->s1, "Y");
    EXPECT_TRUE(d.room->isPlayerActive[3]);
}

TEST_F(RoomLog, LeekhaGiftIsTakenOnlyOnTheGiversTurnAndFromHisHand) {
    RoomDriver d(2, 8, {-1, -2, -3, kMe});
    d.Start();
    ASSERT_TRUE(d.StepUntil("BYT"));
    const MessageStruct ask = *d.Last("BYT");
    auto& CG = d.room->CG;
    std::vector<std::string> mine, others;
    for (const std::string& card : CardGameRules52::cardCod)
        (CG.player_no[CG.getCardIndex(card)] == 4 ? mine : others).push_back(card);

    d.Send("BPC", kMe, [&](MessageStruct& m) {
        m.s1 = mine[0];
        m.s2 = others[0];
        m.s3 = mine[1];
    });
    EXPECT_TRUE(capture.Contains("Error, PlayerHasChoosedBid card non valid: " + others[0]));
    d.Send("BPC", kMe, [&](MessageStruct& m) { m.s1 = m.s2 = m.s3 = mine[0]; });
    EXPECT_EQ(CG.LeekhaGift[3].size(), 13u); // still the candidates
    EXPECT_EQ(ask.s4, "R");

    d.Send("BPC", kMe, [&](MessageStruct& m) {
        m.s1 = mine[4];
        m.s2 = mine[5];
        m.s3 = mine[6];
    });
    ASSERT_TRUE(d.StepUntil("BPB"));
    EXPECT_EQ(d.Last("BPB")->s1 + d.Last("BPB")->s2 + d.Last("BPB")->s3, mine[4] + mine[5] + mine[6]);

    // Too late: the seat's gift is recorded; nothing changes for the seat now to choose.
    d.Step();
    const auto giftsBefore = CG.LeekhaGift;
    capture.lines.clear();
    d.Send("BPC", kMe, [&](MessageStruct& m) {
        m.s1 = mine[0];
        m.s2 = mine[1];
        m.s3 = mine[2];
    });
    EXPECT_TRUE(capture.Contains("Error, PlayerHasChoosedBid ingorée car non attendue:"));
    EXPECT_EQ(CG.LeekhaGift, giftsBefore);
}

TEST(RoomMessages, UnreadableOrUnknownMessagesChangeNothing) {
    RoomDriver d(2, 13, {-1, -2, -3, kMe});
    d.Start();
    ASSERT_TRUE(d.StepUntil("BYT"));
    const std::size_t sent = d.delivered.size();
    const auto status = d.room->status;
    const float wait = d.room->userInterval;
    for (const std::string text : {"", "garbage", ";;S;BPC;1002", ";;S;XYZ;1002;;;;;;;;;;;;;"})
        EXPECT_EQ(d.room->ReceiveFrom(4, text), SrvRoom::Intake::Refused) << text;
    EXPECT_EQ(d.delivered.size(), sent);
    EXPECT_EQ(d.room->status, status);
    EXPECT_EQ(d.room->userInterval, wait);
    EXPECT_EQ(d.room->CG.LeekhaGift[3].size(), 13u);
}

TEST(RoomMessages, RoomChatIsRelayedToEveryTableWithTheRoomsNumber) {
    RoomDriver d(6, 9, {-1, -2, -3, kMe});
    const int next = d.room->messageNo + 1;
    d.Send("RMC", kMe, [](MessageStruct& m) {
        m.PlayerTarget = -2;
        m.s1 = "hello";
    });
    const MessageStruct* chat = d.Last("RMC");
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(d.delivered.back().dest, "R");
    EXPECT_EQ(chat->MsgNo, next);
    EXPECT_EQ(chat->PlayerSender, kMe);
    EXPECT_EQ(chat->PlayerTarget, -2);
    EXPECT_EQ(chat->s1, "hello");
}

} // namespace
} // namespace kerno
