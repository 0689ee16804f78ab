// Score labels beside the seats, per game type, and the score panel of a hand end.
#include "protocol/Consts.h"
#include "tests/table/GameTableFixture.h"
#include "ui/Text.h"

#include <gmock/gmock.h>

namespace kerno {
namespace {

// One label check: the scores text and the play state it is shown in, then the seat to look at and
// the exact markup expected there.
struct LabelCase {
    const char* name;
    int game;
    std::string x; // scores text; the room's seat 1 is the table's seat 1 (robot -1)
    int trickNo;
    std::string trump;
    int seat; // 1-4
    std::string label;
};

class ScoreLabels : public GameTableFixture, public ::testing::WithParamInterface<LabelCase> {};

// Trick number and trump are set before the scores text is shown, because the label is built from
// them as well: the same text gives "3/8" at trick 0 and "3/8" with a suit sign from the first
// trick on.
TEST_P(ScoreLabels, ShowWhatTheGameCounts) {
    const LabelCase& c = GetParam();
    OpenOnline(c.game);
    table->setHandTrickNo(1, c.trickNo);
    table->play->Tarneeb = c.trump;
    table->ShowScoresText(c.x);
    EXPECT_EQ(table->GO_Scores[c.seat - 1]->text->text, c.label);
}

// Fields: first id, tricks ×4, scores ×4, bids ×4, best ×4, warnings ×4, bidder id.
const std::string X400 = "-1:4:2:0:0:10:-5:0:0:4:5:-1:-1:N:N:N:N:N:O:N:N:-1:";
// Read by the field list above, the third player has 3 tricks, score 7 and bid 8, and the bidder
// id -3 is his too, which gives "3/8" and "Score: 7". A bid of -1 stands for none and is shown as
// a dash.
const std::string XTarneeb = "-1:1:2:3:0:0:0:7:0:-1:-1:8:-1:N:N:N:N:N:N:N:N:-3:";
// In this game the tricks group holds points: the third player's 13 becomes "Points: 13" and his
// score is 45.
const std::string XLeekha = "-1:0:0:13:0:0:0:45:0:-1:-1:-1:-1:N:N:N:N:N:N:N:N:0:";
// The room numbers from its seat 1; here its first id is the local player's, so groups start at seat 4.
const std::string XUno = "10:0:0:0:0:120:30:60:90:-1:-1:-1:-1:N:N:N:N:N:N:N:N:0:";

// With X400 the first player took 4 of a bid of 4 and is green. The second took 2 of 5, which
// turns both his tricks and his score of -5 red. XUno starts from the local player, so 120 belongs
// to seat 4 and the next value, 30, to seat 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreLabels,
    ::testing::Values(LabelCase{"BidMadeIsGreen", 0, X400, 1, "C", 1,
                                "<color=green>4/4</color>     Score: 10"},
                      LabelCase{"BidLostIsRed", 0, X400, 1, "C", 2,
                                "<color=red>2/5</color><color=red>     Score: -5</color>"},
                      LabelCase{"TarneebBidderShowsTrump", 1, XTarneeb, 2, "C", 3,
                                "3/8 <size=30><color=red>♥</color></size>     Score: 7"},
                      LabelCase{"TarneebNoTrumpBeforeFirstTrick", 1, XTarneeb, 0, "P", 3, "3/8     Score: 7"},
                      LabelCase{"TarneebSpadesInBlack", 1, XTarneeb, 3, "P", 3,
                                "3/8 <size=30><color=black>♠</color></size>     Score: 7"},
                      LabelCase{"TarneebPassShowsDash", 1, XTarneeb, 2, "C", 1, "1/-     Score: 0"},
                      LabelCase{"Leekha", 2, XLeekha, 4, "C", 3, "Points: 13     Score: 45"},
                      LabelCase{"UnoFromTheRoomsFirstSeat", 6, XUno, 1, "C", 4, "120"},
                      LabelCase{"UnoNextSeat", 6, XUno, 1, "C", 1, "30"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameTableFixture, ScoresTextOfAnUnknownPlayerChangesNothing) {
    OpenOnline(2);
    table->ShowScoresText(XLeekha);
    // Only the first id changes, from -1 to 77, which nobody at the table has. The valid text
    // before it has filled the label, so an unwanted update would be noticed.
    table->ShowScoresText("77" + XLeekha.substr(2));
    EXPECT_EQ(table->GO_Scores[2]->text->text, "Points: 13     Score: 45");
    EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr("ShowScoresText: Error sur first player")));
}

class ScorePanel : public GameTableFixture {
protected:
    // Rows are numbered from 1 by rank, not by seat.
    Node* Row(int r) const {
        return table->GO_ScoresPanel->find_or_null("VerticalPanel/Player" + std::to_string(r));
    }
    // The row and the named child must exist and the child must carry a text, since the result is
    // dereferenced directly.
    std::string RowText(int r, const std::string& child) const {
        return Row(r)->find_or_null(child)->text->text;
    }

    // Entries in s1 are separated by "*" and already ranked, each starting with id, score and
    // rank. The scores in x repeat the same totals by room seat, 60, 80, 40 and 120 for -1, -2, -3
    // and the local player, so the two must be changed together.
    MessageStruct HandEnd(bool gameOver, int winner) {
        MessageStruct m;
        m.s1 = "10:120:1:O*-2:80:2:N*-1:60:3:N*-3:40:4:N";
        m.x = "-1:0:0:0:0:60:80:40:120:-1:-1:-1:-1:N:N:N:O:N:N:N:N:0:";
        m.s2 = gameOver ? "O" : "N";
        m.i2 = winner;
        return m;
    }
};

TEST_F(ScorePanel, RanksThePlayersOneAfterAnother) {
    OpenOnline(2);
    MessageStruct m = HandEnd(false, 0);
    table->ev_hand_end(m);
    Step(); // the panel comes first, the rows follow 0.1 s, 0.2 s, … apart
    EXPECT_TRUE(table->GO_ScoresPanel->active);
    EXPECT_FALSE(Row(4)->active);
    // Two seconds are well past the delay of the fourth row.
    Step(int(2 / Frame));
    for (int r = 1; r <= 4; ++r) EXPECT_TRUE(Row(r)->active) << r;
    EXPECT_EQ(RowText(1, "Name"), "Layla");
    // The score child carries the row's own number, Score1 in row 1 and Score4 in row 4.
    EXPECT_EQ(RowText(1, "Score1"), "120");
    EXPECT_EQ(RowText(2, "Name"), "Robot2");
    EXPECT_EQ(RowText(4, "Score4"), "40");
    EXPECT_EQ(Row(3)->find_or_null("No")->color.g, 0.f); // magenta
    EXPECT_TRUE(Row(2)->find_or_null("AvatarCircle2/Flag_AI")->active);
    EXPECT_FALSE(table->GO_ScoresPanel->FindRecursiveOrNull("ButtonPanel")->active);
    // The label beside the seat is refreshed from m.x by the same event.
    EXPECT_EQ(table->GO_Scores[3]->text->text, "Points: 0     Score: 120");
}

TEST_F(ScorePanel, GameOverCountsTheWinAndOffersTheButtons) {
    OpenOnline(2);
    // Both parts matter: the game is over and the winner's id is the local player's, so the win is
    // counted and points are shown.
    MessageStruct m = HandEnd(true, LocalId);
    table->ev_hand_end(m);
    Step(int(3 / Frame));
    EXPECT_TRUE(table->isGameOver);
    Node* points = table->GO_ScoresPanel->FindRecursiveOrNull("WindedPoints");
    EXPECT_TRUE(points->active);
    EXPECT_EQ(points->FindRecursiveOrNull("Score")->text->text, "5"); // first place online
    EXPECT_TRUE(table->GO_ScoresPanel->FindRecursiveOrNull("ButtonPanel")->active);
    EXPECT_EQ(ProfileManager::GetGameStats().gamesWon, 1);
    EXPECT_THAT(logLines, ::testing::Contains(::testing::HasSubstr("Game Over, I win")));
}

// The summary above the totals tells what the hand gave, before the ranking.
TEST_F(ScorePanel, SummarySaysWhatTheHandGave) {
    // Partners sit opposite, so their tricks are added up. With X400, Robot1 and Robot3 have 4 + 0
    // and Layla and Robot2 2 + 0. With XTarneeb the bidding side has 1 + 3 = 4, short of its bid
    // of 8.
    const struct {
        int game;
        std::string x;
        std::vector<std::string> parts;
    } cases[] = {
        {0,
         X400,
         {"Layla & Robot2 2 Tricks  Robot2 2/5 \u2717", "Robot1 & Robot3 4 Tricks", "Robot1 4/4 \u2713"}},
        {1, XTarneeb, {"Robot1 & Robot3 4 Tricks  (Bid 8: missed)"}},
        {2, XLeekha, {"Hand 3:", "Robot3 13 Points", "Layla 0 Points"}},
    };
    for (const auto& c : cases) {
        OpenOnline(c.game);
        table->setHandTrickNo(3, 13);
        MessageStruct m = HandEnd(false, 0);
        m.handNo = 3;
        m.x = c.x;
        table->ev_hand_end(m);
        const std::string summary = table->GO_ScoresPanel->FindRecursiveOrNull("Summary")->text->text;
        for (const std::string& part : c.parts) EXPECT_THAT(summary, ::testing::HasSubstr(part)) << c.game;
        // Every case opens a table of its own, so the previous scene is ended and released before
        // the next OpenOnline.
        scene->End();
        scene.reset();
    }
}

// When the Tarneeb bidding closes, the table says who won it and with what.
TEST_F(GameTableFixture, TheBidWinnerIsAnnouncedWhenBiddingCloses) {
    OpenOnline(1);
    table->setHandTrickNo(1, 1);
    MessageStruct m;
    m.CodeMsg = Consts::EV_BID_END;
    m.s1 = "O";
    m.s2 = "C";
    // The winner and his bid can be read from this text: bidder id -3 is Robot3, and the third bid
    // is 8. The suit comes from s2, where "C" is shown as a heart.
    m.x = XTarneeb;
    table->play->ev_bid_end(m);
    Step();
    std::vector<std::string> shown;
    // A std::function, because the lambda has to call itself. It walks the whole tree, so the test
    // doesn't depend on where the announcement hangs, and it skips texts that are hidden
    // themselves or through a parent.
    std::function<void(const Node&)> collect = [&](const Node& n) {
        if (n.IsActiveInTree() && n.text) shown.push_back(n.text->text);
        for (const auto& c : n.Children()) collect(*c);
    };
    collect(scene->Root());
    EXPECT_THAT(shown, ::testing::Contains(::testing::HasSubstr("Robot3 wins the bid: 8 \u2665")));
}

} // namespace
} // namespace kerno
