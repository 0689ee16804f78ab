// The table's receive loop: catch-up of bursts, the end of a drain after dealing, message numbers and
// resend requests.
#include "protocol/Consts.h"
#include "tests/table/GameTableFixture.h"

#include <gmock/gmock.h>

namespace kerno {
namespace {

using ::testing::ElementsAre;

// Each test queues numbered messages and calls DoReceivedMessage once for every drain it wants.
// What came out is read from three places: the handled list, the messages the server got back, and
// what is still queued.
class ReceiveLoop : public GameTableFixture {
protected:
    std::vector<std::string> handled; // "code:isLastEvent" in the order handled

    // The hook reads DataManager::isLastEvent at the moment an event is handled, so one drain can
    // leave both ":burst" and ":last" entries.
    void OpenTable(int game) {
        OpenOnline(game);
        table->onEvent = [this](const MessageStruct& m) {
            handled.push_back(m.CodeMsg + (DataManager::isLastEvent ? ":last" : ":burst"));
        };
    }

    // Builds a deal with fixed hands. The stride is 13 codes per seat in every game, so with 7
    // cards seat 4 still starts at index 39 and takes 39 to 45, while with 13 it takes 39 to 51.
    // Hands s1 to s4 pair up with ids i1 to i4, the local player being last, and every code is
    // followed by a colon, the last one too.
    static MessageStruct Deal(int game) {
        MessageStruct m;
        const int n = game == 6 ? 7 : 13;
        std::string* hands[4] = {&m.s1, &m.s2, &m.s3, &m.s4};
        int ids[4] = {-1, -2, -3, LocalId};
        for (int seat = 0; seat < 4; ++seat)
            for (int k = 0; k < n; ++k)
                *hands[seat] +=
                    (game == 6 ? CardGameRules52::cardCodUno : CardGameRules52::cardCod)[seat * 13 + k] + ":";
        m.i1 = ids[0];
        m.i2 = ids[1];
        m.i3 = ids[2];
        m.i4 = ids[3];
        return m;
    }

    // The target is a user id, not a seat: LocalId gives the turn to seat 4, -1 to the robot at
    // seat 1.
    static MessageStruct YourTurn(int target) {
        MessageStruct m;
        m.PlayerTarget = target;
        m.i3 = 7;
        m.i4 = target;
        m.trickNo = 1;
        return m;
    }

    // Picks the requests out of everything the client sent, in sending order. The number in i1 is
    // the first message wanted again, not the last one received.
    std::vector<int> ResendRequests() const {
        std::vector<int> from;
        for (const MessageStruct& m : server->sent)
            if (m.CodeMsg == Consts::EV_ASK_RESEND_MSG) from.push_back(m.i1);
        return from;
    }
};

TEST_F(ReceiveLoop, BurstJumpsToTheEndAndDealingEndsTheDrain) {
    OpenTable(1);
    Queue(1, "R", Consts::EV_HAND_BEGIN);
    Queue(2, "R", Consts::EV_CARD_DISTRIBUTION, Deal(1));
    Queue(3, "P", Consts::EV_PLAYER_YOUR_TIME_TO_PLAY, YourTurn(LocalId));
    table->DoReceivedMessage();
    // Neither was the last message: the deal was fast, and the drain stopped after it.
    EXPECT_THAT(handled, ElementsAre("HB:burst", "CD:burst"));
    EXPECT_EQ(Seat4().hand.size(), 13u);
    // The prompt is still queued, so the local turn has not opened although the hand is complete.
    EXPECT_EQ(Network::ReceivedMessageCount(), 1u);
    EXPECT_FALSE(table->play->isPlayCardAllowed);

    table->DoReceivedMessage(); // the prompt, now the last message, is shown
    EXPECT_EQ(handled.back(), "PYT:last");
    EXPECT_TRUE(table->play->isPlayCardAllowed);
    EXPECT_EQ(table->play->ActivePlayerHand, &Seat4());
}

TEST_F(ReceiveLoop, LastMessageAnimates) {
    OpenTable(1);
    Queue(1, "R", Consts::EV_HAND_BEGIN);
    // Drained on its own so that the deal, queued next, is alone in the queue and counts as the
    // last message.
    table->DoReceivedMessage();
    Queue(2, "R", Consts::EV_CARD_DISTRIBUTION, Deal(1));
    table->DoReceivedMessage();
    EXPECT_EQ(handled.back(), "CD:last");
    EXPECT_TRUE(Seat4().hand.empty()); // the slow deal hands out its cards over the next frames
    // Five seconds' worth of frames, enough for all 13 cards to arrive.
    Step(int(5 / Frame));
    EXPECT_EQ(Seat4().hand.size(), 13u);
}

TEST_F(ReceiveLoop, TurnPromptsOnlyWhenLast) {
    OpenTable(1);
    Queue(1, "R", Consts::EV_HAND_BEGIN);
    Queue(2, "R", Consts::EV_CARD_DISTRIBUTION, Deal(1));
    // This drain ends with the deal, so messages 3 and 4 below are taken together by the next one:
    // the bid turn as part of a burst, the play prompt as the last message.
    table->DoReceivedMessage();
    MessageStruct bidTurn = YourTurn(LocalId);
    bidTurn.s1 = "-1:0:0:0:0";
    bidTurn.i1 = 7;
    bidTurn.i2 = 7;
    bidTurn.s2 = "C";
    bidTurn.playerOrder = 1;
    Queue(3, "P", Consts::EV_BID_YOUR_TIME_TO, bidTurn);
    Queue(4, "P", Consts::EV_PLAYER_YOUR_TIME_TO_PLAY, YourTurn(-1));
    table->DoReceivedMessage();
    EXPECT_FALSE(Bid::isVisible);                       // the bid turn was not the last
    EXPECT_NE(table->play->ActivePlayerHand, &Seat4()); // the prompt for seat 1 was
    // The same bid turn under a new number, now alone in the queue, does open the bid.
    Queue(5, "P", Consts::EV_BID_YOUR_TIME_TO, bidTurn);
    table->DoReceivedMessage();
    EXPECT_TRUE(Bid::isVisible);
}

TEST_F(ReceiveLoop, ATurnThatStartsAndEndsInsideABurstLeavesNothingOpen) {
    OpenTable(1);
    Queue(1, "R", Consts::EV_HAND_BEGIN);
    Queue(2, "R", Consts::EV_CARD_DISTRIBUTION, Deal(1));
    const std::string card = CardGameRules52::cardCod[39]; // the first card dealt to the local seat
    // Messages 3 to 5 form one burst: the local turn opens, its card is played, and the turn
    // passes to seat 1. Only the state after message 5 may remain visible.
    Queue(3, "P", Consts::EV_PLAYER_YOUR_TIME_TO_PLAY, YourTurn(LocalId));
    MessageStruct played;
    played.PlayerTarget = LocalId;
    played.s1 = card;
    played.playerOrder = 1;
    played.trickNo = 1;
    Queue(4, "P", Consts::EV_PLAYER_PLAY_CARD, played);
    Queue(5, "P", Consts::EV_PLAYER_YOUR_TIME_TO_PLAY, YourTurn(-1));
    table->DoReceivedMessage(); // the drain ends after dealing
    table->DoReceivedMessage();
    EXPECT_THAT(handled, ElementsAre("HB:burst", "CD:burst", "PYT:burst", "PPC:burst", "PYT:last"));
    EXPECT_FALSE(table->play->isPlayCardAllowed) << "the local turn ended inside the burst";
    EXPECT_NE(table->play->ActivePlayerHand, &Seat4());
    EXPECT_EQ(Seat4().hand.size(), 12u);
}

// One run of the number check: the count before, the queued messages, and the expected handled
// events, resend requests and count after. An empty resendFrom means that no request may be sent.
struct NumberCase {
    const char* name;
    int lastBefore;
    std::vector<std::pair<int, std::string>> queue; // message number, code
    bool single;
    int handledCount;
    std::vector<int> resendFrom;
    int lastAfter;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in failure
// messages, so it has to stay in the namespace of NumberCase.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name << " (last " << c.lastBefore << ", queue";
    for (const auto& [no, code] : c.queue) *os << ' ' << no << ':' << code;
    *os << (c.single ? ", single)" : ", online)");
}

// WithParamInterface adds only GetParam. TestWithParam would bring in a second ::testing::Test
// base beside the one from the fixture.
class MessageNumbers : public ReceiveLoop, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(MessageNumbers, GapAsksForResend) {
    const NumberCase& c = GetParam();
    OpenTable(1);
    DataManager::isSingleMode = c.single;
    // Set after the table is open, so a case can start in the middle of a game without playing up
    // to it.
    table->lastReceivedMsg = c.lastBefore;
    for (auto& [no, code] : c.queue) Queue(no, "P", code);
    table->DoReceivedMessage();
    EXPECT_EQ(int(handled.size()), c.handledCount);
    EXPECT_EQ(ResendRequests(), c.resendFrom);
    EXPECT_EQ(table->lastReceivedMsg, c.lastAfter);
    // A request also empties the queue. In "Gap" 8 and 9 are both dropped, although 9 follows 8.
    if (!c.resendFrom.empty()) {
        EXPECT_EQ(Network::ReceivedMessageCount(), 0u);
    }
}

const std::string BPC = Consts::EV_BID_PLAYER_CHOOSE_BID;
// In "Gap" the count goes from 5 to 6, then 8 arrives where 7 was due: 7 is asked for and the
// count ends at 7. A hand end numbered 20 is accepted after 15 and moves the count to 20. An old 4
// after 9 is handled and takes the count back to 4. In single mode the jump from 1 to 7 sends no
// request.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageNumbers,
    ::testing::Values(NumberCase{"InOrder", 5, {{6, BPC}, {7, BPC}}, false, 2, {}, 7},
                      NumberCase{"Gap", 5, {{6, BPC}, {8, BPC}, {9, BPC}}, false, 1, {7}, 7},
                      NumberCase{"HandEndIsNeverHeld", 15, {{20, Consts::EV_HAND_END}}, false, 1, {}, 20},
                      NumberCase{"OldNumberHandledAgain", 9, {{4, BPC}}, false, 1, {}, 4},
                      NumberCase{"SingleModeChecksNothing", 0, {{1, BPC}, {7, BPC}}, true, 2, {}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Lobby and profile answers are not the room's: their numbers are no gap and leave the count alone.
TEST_F(ReceiveLoop, OnlyRoomMessagesAreGapChecked) {
    OpenTable(1);
    DataManager::isSingleMode = false;
    table->lastReceivedMsg = 5;
    // These two stand ahead of message 6 on purpose. Compared with the count of 5 they would
    // trigger a request, and if counted they would make 6 look old.
    Queue(30, "F", Consts::EV_CHAT_GET_NB);
    Queue(40, "L", Consts::EV_LOBY_AVAILABLE_ROOMS);
    Queue(6, "P", Consts::EV_BID_PLAYER_CHOOSE_BID);
    table->DoReceivedMessage();
    EXPECT_TRUE(ResendRequests().empty());
    EXPECT_EQ(table->lastReceivedMsg, 6);
    EXPECT_EQ(int(handled.size()), 1);
}

TEST_F(ReceiveLoop, UndecodableTextAsksForResend) {
    OpenTable(1);
    table->lastReceivedMsg = 3;
    // Text that can't be decoded yields no number, so the request asks for the one after the
    // count, 3 + 1 = 4. The good message 4 behind it is dropped with the rest of the queue and not
    // handled.
    Network::AddReceivedMessage("not a message");
    Queue(4, "P", BPC);
    table->DoReceivedMessage();
    EXPECT_TRUE(handled.empty());
    EXPECT_THAT(ResendRequests(), ElementsAre(4));
    EXPECT_EQ(Network::ReceivedMessageCount(), 0u);
}

} // namespace
} // namespace kerno

namespace kerno {
namespace {

TEST_F(ReceiveLoop, AutoSwitchAndReplacedPlayers) {
    OpenTable(2);
    MessageStruct autoOff;
    autoOff.i1 = LocalId;
    autoOff.s1 = "N";
    Queue(1, "R", Consts::EV_PLAYER_AUTO, autoOff);
    MessageStruct other = autoOff;
    other.i1 = -2;
    other.s1 = "Y";
    Queue(2, "R", Consts::EV_PLAYER_AUTO, other); // another player's switch changes nothing here
    // In a disconnect i1 is the id that leaves, i2 the one that takes the seat and s1 the new
    // name. Seat 1 therefore goes from -1 to -7 and is called Robot7.
    MessageStruct left;
    left.i1 = -1;
    left.i2 = -7;
    left.s1 = "Robot7";
    Queue(3, "R", Consts::EV_PLAYER_DISCONNECT, left);
    MessageStruct nobody = left;
    nobody.i1 = 99;
    // Id 99 sits at no seat, so this message must leave all four ids as they are.
    Queue(4, "R", Consts::EV_PLAYER_DISCONNECT, nobody);
    table->DoReceivedMessage();
    EXPECT_FALSE(table->is_Player4Active);
    EXPECT_TRUE(table->GO_AutoButton_off && !table->GO_AutoButton_off->active);
    EXPECT_EQ(table->UserId, (std::array<int, 4>{-7, -2, -3, LocalId}));
    EXPECT_EQ(PlayerHand::Instance[0]->playerName, "Robot7");
}

struct SeatCase {
    int seat, next, previous, partner400, partnerLeekha;
};

TEST_F(ReceiveLoop, SeatsRoundTheTable) {
    OpenTable(0);
    // Seats run 1 to 4 and wrap: after 4 comes 1, before 1 comes 4. The rows for 0, 5 and -1 pin
    // the answers for numbers outside that range, where neither game type gives a partner.
    const SeatCase cases[] = {{1, 2, 4, 3, 0}, {2, 3, 1, 4, 0}, {3, 4, 2, 1, 0}, {4, 1, 3, 2, 0},
                              {0, 2, 1, 0, 0}, {5, 1, 1, 0, 0}, {-1, 1, 1, 0, 0}};
    for (const SeatCase& c : cases) {
        EXPECT_EQ(GameManager::getNextPlayer(c.seat), c.next) << c.seat;
        EXPECT_EQ(GameManager::getPreviousPlayer(c.seat), c.previous) << c.seat;
        // getPartner depends on the static game type, so it is switched before each call: seat 1
        // has partner 3 under type 0 and none, given as 0, under type 3.
        DataManager::typeGame = 0;
        EXPECT_EQ(table->getPartner(c.seat), c.partner400) << c.seat;
        DataManager::typeGame = 3;
        EXPECT_EQ(table->getPartner(c.seat), c.partnerLeekha) << c.seat;
    }
    // Two steps on from 3 are 4 and 1; three steps back from 1 are 4, 3 and 2.
    EXPECT_EQ(GameManager::getNextNbPlayer(3, 2), 1);
    EXPECT_EQ(GameManager::getPreviousNbPlayer(1, 3), 2);
    EXPECT_EQ(table->getPlayerNumber(-3), 3);
    EXPECT_EQ(table->getPlayerNumber(1234), 4); // logged, then the local seat
    EXPECT_EQ(table->getUserIdFromPlayerNumber(2), -2);
    EXPECT_EQ(table->getUserIdFromPlayerNumber(9), 0);
}

TEST_F(ReceiveLoop, LocalPlayerAtSeatFourWhateverHisRoomPlace) {
    PlayerData robots[3], me;
    me.Id = LocalId;
    robots[0].Id = -1;
    robots[1].Id = LocalId; // the local player is the room's second player
    robots[2].Id = -3;
    DataManager::GameParam =
        PlayerRoomData::Serialize(5, 2, robots[0], robots[1], robots[2], me, {0, 0, 0, 0});
    ProfileManager::player.profile = me;
    Open(2, 7, false);
    EXPECT_EQ(table->LocalPlayerIndex, 1);
    // Room places and table seats lie two apart here, counted from 0: place 1 goes with seat 3,
    // place 0 with seat 2. The shift is its own inverse, so the array reads the same in both
    // directions.
    EXPECT_EQ(table->RoomPlayerIndex, (std::array<int, 4>{2, 3, 0, 1}));
    EXPECT_EQ(table->UserId[3], LocalId);
}

} // namespace
} // namespace kerno
