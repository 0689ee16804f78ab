/*
 * Checks the bidding phase of the table by handing the room's messages straight to the handlers of
 * play and then reading the bid panel, the seats and the messages sent back. Build comes first in
 * each test because it creates the table for one game: 0 is played here as 400, 1 as Tarneeb and 2
 * as Leekha, whose bid is a gift of three cards. A turn message opens the panel or the gift, the
 * buttons or their methods answer it, and the answer lands in sent. Bubbles and the closing
 * message are checked the same way, through host and the cards' states.
 */
#include "TableFixture.h"

namespace kerno {

namespace {

class BidTest : public TableFixture {
protected:
    // A bid turn for the local player: bids text "u:b1:b2:b3:b4" from seat 1 round the table.
    void Turn(int order, const std::string& bids, int proposed, int lowest) {
        // The target is the local player, which is what opens the panel;
        // AnotherSeatsTurnKeepsThePanelHidden sends the same code to another seat. The extra field
        // in front of the bids is not a seat's bid: "-1:0:-1:0" must end up as the four entries
        // -1, 0, -1, 0 of bidPlayer.
        MessageStruct m = Msg("BYT");
        m.PlayerTarget = kLocalId;
        m.playerOrder = order;
        m.s1 = "-1:" + bids;
        m.i1 = proposed;
        m.i2 = lowest;
        m.s2 = "P";
        m.i3 = 10;
        play->ev_bid_your_time_to_bid(m);
    }
    // A missing node counts as hidden. Only the node's own flag is read, so a hidden parent does
    // not make it false.
    bool Shown(Node* n) { return n && n->active; }
    // With nothing sent it gives -100, which cannot be mistaken for a pass, sent as -1.
    int SentBid() const { return sent.empty() ? -100 : sent.back().i1; }
};

// Neither -1 nor 0 is a bid to beat, so the last of the four bidders finds none standing. The
// message offers 2 with 2 as the lowest, yet the panel raises both to 7 and takes the pass button
// away, leaving OK as the way out.
TEST_F(BidTest, TarneebFourthBidderAfterThreePassesIsForcedToSeven) {
    Build(1);
    Turn(4, "-1:0:-1:0", 2, 2);
    EXPECT_EQ(bid->minTarneeb, 7);
    EXPECT_EQ(bid->iBidToComfirm, 7);
    EXPECT_EQ(bid->GO_BidText->text->text, "7");
    EXPECT_FALSE(Shown(bid->GO_PassButton));
    EXPECT_TRUE(Shown(bid->GO_OKButton));
    EXPECT_TRUE(Bid::isVisible);
    EXPECT_EQ(bid->bidPlayer, (std::array<int, 4>{-1, 0, -1, 0}));
    EXPECT_EQ(play->Tarneeb, "P");
    EXPECT_TRUE(bid->GO_TarneebPanel->Child("P")->Child("Checked")->active);
}

// Each case presses one button several times and expects the value to stop at a limit, never past
// it: 12 with three presses of plus gives 13, not 15, and 4 with five presses of minus gives 3,
// not -1. In the last case one press goes from 0 straight to 8, as the values between are not
// allowed.
TEST_F(BidTest, PlusAndMinusStayWithinTheGamesLimits) {
    struct Case {
        int game, start, lowest, presses;
        bool plus;
        int expected;
    } cases[] = {
        {1, 12, 7, 3, true, 13}, // Tarneeb ceiling 13
        {0, 9, 2, 3, true, 10},  // 400 ceiling 10
        {0, 4, 3, 5, false, 3},  // − stops at the lowest allowed bid
        {1, 0, 8, 1, true, 8},   // + jumps to the lowest allowed bid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("game " + std::to_string(c.game) + " start " + std::to_string(c.start));
        Build(c.game);
        Turn(1, "-1:-1:-1:-1", c.start, c.lowest);
        for (int i = 0; i < c.presses; ++i) c.plus ? bid->BidPlus() : bid->BidMoins();
        EXPECT_EQ(bid->iBidToComfirm, c.expected);
        EXPECT_EQ(bid->GO_BidText->text->text, std::to_string(c.expected));
    }
}

// Seats still at -1 must add nothing: 3 + 4 + 3 is 10, while counting the two -1 entries would
// give 8. Two presses of plus raise the choice from 3 to 5, so the total becomes 12 while the
// minimum keeps its 3.
TEST_F(BidTest, FourHundredPanelShowsTheMinimumAndTheRunningTotal) {
    Build(0);
    Turn(3, "3:-1:4:-1", 3, 3);
    Node* info = bid->GO_BidInfo;
    EXPECT_TRUE(Shown(info));
    EXPECT_EQ(info->text->text, "BidMinimum 3     BidTotal 10"); // 3 + 4 so far, 3 chosen
    bid->BidPlus();
    bid->BidPlus();
    EXPECT_EQ(info->text->text, "BidMinimum 3     BidTotal 12");

    Build(1);
    Turn(3, "8:-1:-1:-1", 9, 9);
    EXPECT_FALSE(Shown(bid->GO_BidInfo)) << "Tarneeb has no total to reach";
}

TEST_F(BidTest, PassOnlyInTarneebAndConfirmOnlyWithABid) {
    Build(0);
    Turn(1, "-1:-1:-1:-1", 2, 2);
    EXPECT_FALSE(Shown(bid->GO_PassButton));
    EXPECT_TRUE(Shown(bid->GO_OKButton));
    EXPECT_FALSE(bid->GO_TarneebPanel->active); // 400's trump is fixed
}

// The choice is written into iBidToComfirm after the turn, so BidOK judges exactly that number
// whatever the turn made of the proposal. An equal bid is not enough: 8 against a table holding 8,
// 9, 8 and 10 is sent as -1, while 8 against a single 7 goes out as 8.
TEST_F(BidTest, TarneebConfirmedBidTurnsIntoPassWhenItDoesNotOutbid) {
    Build(1);
    struct Case {
        std::string bids;
        int chosen, expected;
    } cases[] = {
        {"-1:-1:-1:-1", 0, -1}, // 0 counts as a pass
        {"8:9:8:10", 8, -1},    // every recorded bid is at least 8
        {"-1:7:-1:-1", 8, 8},
    };
    // One table serves the three cases. The new Turn is what permits another answer, and SentBid
    // reads the latest message, so earlier answers do not disturb the check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bids);
        Turn(1, c.bids, c.chosen, 0);
        bid->iBidToComfirm = c.chosen;
        bid->BidOK();
        EXPECT_EQ(SentBid(), c.expected);
        EXPECT_EQ(sent.back().CodeMsg, "BPC");
        EXPECT_EQ(sent.back().PlayerSender, kLocalId);
        EXPECT_EQ(sent.back().s1, "P");
        EXPECT_FALSE(Bid::isVisible);
    }
}

// The pass right after the confirm must send nothing, or the room would get two answers for one
// turn. The size is asserted before the bid is read, so the 8 belongs to the only message.
TEST_F(BidTest, OneBidPerTurn) {
    Build(1);
    Turn(1, "-1:-1:-1:-1", 8, 2);
    bid->BidOK();
    bid->BidPass();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(SentBid(), 8);
    Turn(1, "-1:-1:-1:-1", 8, 2); // the next turn may bid again
    bid->BidPass();
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(SentBid(), -1);
    EXPECT_EQ(bid->GO_BidText->text->text, "0");
}

// The id -2 stands for seat 2, whose hand becomes the active one even though the panel stays
// closed.
TEST_F(BidTest, AnotherSeatsTurnKeepsThePanelHidden) {
    Build(1);
    MessageStruct m = Msg("BYT");
    m.PlayerTarget = -2;
    m.s1 = "-1:-1:-1:-1:-1";
    m.i1 = 7;
    play->ev_bid_your_time_to_bid(m);
    EXPECT_FALSE(Bid::isVisible);
    EXPECT_EQ(bid->currentPlayer, 2);
    EXPECT_EQ(play->ActivePlayerHand, Seat(2));
}

// The bubbles are numbered from zero, so the ids -3 and -1 show at 2 and 0, and a bid of -1 is
// written as a pass.
TEST_F(BidTest, BidsMadeShowInBubblesAndBiddingEndsWithTrumpOrRedeal) {
    Build(1);
    MessageStruct m = Msg("BPB");
    m.PlayerTarget = -3;
    m.i1 = -1;
    play->ev_bid_player(m);
    m.PlayerTarget = -1;
    m.i1 = 8;
    play->ev_bid_player(m);
    EXPECT_EQ(host.bubbles, (std::vector<std::string>{"2:Pass", "0:8"}));

    // The first field decides how bidding ends: "O" fixes the trump named in the second one, while
    // "N" throws the deal away, so the hand is emptied and the deck is back to 52 cards.
    MessageStruct end = Msg("BE");
    end.s1 = "O";
    end.s2 = "K";
    play->ev_bid_end(end);
    EXPECT_EQ(play->Tarneeb, "K");
    EXPECT_TRUE(play->GO_TarneebG->active);
    EXPECT_EQ(play->GO_TarneebG->image->sprite, "trumps/K");

    Give(4, {"2C"});
    end.s1 = "N";
    play->ev_bid_end(end);
    EXPECT_TRUE(Seat(4)->hand.empty());
    EXPECT_EQ(deck->cardInfo.size(), 52u);
    EXPECT_EQ(Card("2C")->state, "deck");
}

// The Leekha gift: the turn opens the panel with the room's proposal, the confirm sends three cards.
TEST_F(BidTest, GiftTurnProposesAndConfirmSendsExactlyThree) {
    Build(2);
    Give(4, {"2C", "3C", "4C", "5C"});
    MessageStruct m = Msg("BYT");
    m.PlayerTarget = kLocalId;
    m.s1 = "2C";
    m.s2 = "4C";
    m.s3 = "5C";
    struct Direction {
        std::string s4, receiver;
        float angle;
    } directions[] = {{"F", "GiftTo P2", 180}, {"L", "GiftTo P3", 90}, {"R", "GiftTo P1", -90}};
    // Nothing is selected when a turn arrives, so the three selected cards come from the message's
    // proposal and not from the pass before. The fourth field gives the direction, seen from seat
    // 4: across to seat 2, or to seat 3 or seat 1 beside it.
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.s4);
        m.s4 = d.s4;
        Seat(4)->deSelectAll();
        play->ev_bid_your_time_to_bid(m);
        EXPECT_TRUE(play->isLeekhaGiftTime);
        EXPECT_TRUE(play->GO_LeekhaPanel->active);
        Run(1);
        EXPECT_NEAR(play->GO_LeekhaPanel->Child("Sens")->rotation, d.angle, 0.01);
        EXPECT_EQ(play->GO_LeekhaPanel->Child("GiftTo")->text->text, d.receiver);
        EXPECT_EQ(Seat(4)->getNbSelectedCard(), 3);
    }

    // The last turn left 2C, 4C and 5C selected. Taking 4C away leaves two, which must not be
    // sent; adding 3C makes three again. It was chosen last but is sent second, so the order of
    // sending is not the order of choosing.
    play->onCardSelected(Card("4C")); // the player changes his mind…
    play->LeekhaSelected();
    EXPECT_TRUE(sent.empty()) << "two cards are not a gift";
    play->onCardSelected(Card("3C"));
    play->GO_LeekhaPanel->Child("LeekhaOK")->button->onClick();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].CodeMsg, "BPC");
    EXPECT_EQ(sent[0].PlayerSender, kLocalId);
    EXPECT_EQ(sent[0].s1 + sent[0].s2 + sent[0].s3, "2C3C5C");
}

// Seat 1 starts with four cards and lays three on the table, which leaves one. The hand-over then
// moves all six gifts.
TEST_F(BidTest, GiftsAreLaidDownFaceDownAndHandedOver) {
    Build(2);
    Give(1, {"2P", "3P", "4P", "9T"});
    Give(4, {"2C", "3C", "4C"});
    MessageStruct made = Msg("BPB");
    made.PlayerTarget = -1;
    made.s1 = "2P";
    made.s2 = "3P";
    made.s3 = "4P";
    play->ev_bid_player(made);
    EXPECT_FALSE(play->GO_LeekhaPanel->active);
    Run(0.5);
    EXPECT_EQ(Card("2P")->state, "table");
    EXPECT_TRUE(Card("2P")->hidden);
    EXPECT_EQ(Seat(1)->hand.size(), 1u);

    MessageStruct over = Msg("BE");
    // The text pairs each card with the id of its receiver: 10 leads to seat 4 and -2 to seat 2.
    // Seat 4 gives three and receives three, so its count stays 3. The received cards turn face up
    // there, while those at seat 2 stay hidden.
    over.s3 = "2P:10:3P:10:4P:10:2C:-2:3C:-2:4C:-2:";
    play->ev_bid_end(over);
    EXPECT_FALSE(play->isLeekhaGiftTime);
    Run(3);
    EXPECT_EQ(Seat(4)->hand.size(), 3u);
    EXPECT_FALSE(Card("2P")->hidden);
    EXPECT_EQ(Card("2P")->player_no, 4);
    EXPECT_EQ(Seat(2)->hand.size(), 3u);
    EXPECT_TRUE(Card("2C")->hidden);
    // The received cards are marked in the local hand until they leave it.
    EXPECT_TRUE(Card("2P")->GO_Received->active);
    EXPECT_FALSE(Card("2C")->GO_Received->active);
    // Moving one card out of the hand clears its own mark only; 3P, still held, keeps it.
    Card("2P")->ChangeParent(play->GO_TableCards[3], "table", 0);
    EXPECT_FALSE(Card("2P")->GO_Received->active);
    EXPECT_TRUE(Card("3P")->GO_Received->active);
}

} // namespace

} // namespace kerno
