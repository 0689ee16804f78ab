#include "tests/base/LogCapture.h"
#include "tests/server/RoomDriver.h"
#include "tests/server/SeatedRoom.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

constexpr int kMe = 1002;

// What a refused message must leave as it was.
struct RoomState {
    int messageNo;
    SrvRoom::Status status;
    float eventTime;
    bool paused;
    int choosedBid;
    std::string choosedCard;
    int owed;
    bool operator==(const RoomState&) const = default;
};

void PrintTo(const RoomState& s, std::ostream* out) {
    *out << "message " << s.messageNo << ", " << SrvRoom::StatusName(s.status) << ", time " << s.eventTime
         << (s.paused ? ", paused" : "") << ", bid " << s.choosedBid << ", card \"" << s.choosedCard
         << "\", owed " << s.owed;
}

RoomState StateOf(const SrvRoom& room) {
    return {room.messageNo,  room.status,      room.EventTime,         room.isRoomInPause,
            room.choosedBid, room.choosedCard, room.CG.UnoNbCardToPick};
}

// An online Tarneeb room with the master at seat 1 and another person at seat 3; nobody answers turns.
struct TwoPeopleAtTarneeb : SeatedRoom {
    explicit TwoPeopleAtTarneeb(std::uint64_t seed) : SeatedRoom(Settings(seed)) {
        answerTurns = false;
        Seat(1, 1001);
        Seat(3, 1003);
    }
    static RoomSettings Settings(std::uint64_t seed) {
        RoomSettings settings = RoomSettings::Online(GameType::Tarneeb);
        settings.seed = seed;
        return settings;
    }
};

// An online Tarneeb room: the master at seat 1, another person at seat 3 whose bid is awaited.
TEST(RoomRefusals, OnlineMessagesFromTheWrongSeatOrWithWrongIdsChangeNothing) {
    TwoPeopleAtTarneeb r(5);
    LogCapture capture;
    EXPECT_EQ(r.room->ReceiveFrom(3, r.FromSeat(3, Consts::EV_START_GAME)), SrvRoom::Intake::Refused);
    EXPECT_TRUE(capture.Contains("\"GS\" from seat 3 refused: only the master starts"));
    EXPECT_FALSE(r.room->isGameStarted);
    ASSERT_EQ(r.room->ReceiveFrom(1, r.FromSeat(1, Consts::EV_START_GAME)), SrvRoom::Intake::Accepted);
    ASSERT_TRUE(r.StepUntil(
        [&] {
            return r.room->status == SrvRoom::Status::WaitingPlayerToBid && r.room->CG.currentPlayer == 3;
        },
        5000));
    r.room->EventTime = 0.5f;

    struct Case {
        const char* what;
        int seat;
        std::function<void(MessageStruct&)> fill;
        SrvRoom::Intake intake;
        std::string logged;
    };
    const auto bid = [](int sender, int copy) {
        return [sender, copy](MessageStruct& m) {
            m.CodeMsg = Consts::EV_BID_PLAYER_CHOOSE_BID;
            m.PlayerSender = sender;
            m.i1 = 8;
            m.i2 = copy;
        };
    };
    const std::vector<Case> cases = {
        {"a robot's seat", 2, bid(1003, 1003), SrvRoom::Intake::Refused,
         "from seat 2 refused: no person sits there"},
        {"nobody's seat", 0, bid(1003, 1003), SrvRoom::Intake::Refused,
         "from seat 0 refused: no person sits there"},
        {"the master bids for seat 3", 1, bid(1003, 1003), SrvRoom::Intake::Refused,
         "are not the seat's 1001"},
        {"a bid whose copy names the master", 3, bid(1003, 1001), SrvRoom::Intake::Refused,
         "are not the seat's 1003"},
        {"robot play for another", 3,
         [](MessageStruct& m) {
             m.CodeMsg = Consts::EV_PLAYER_AUTO;
             m.i1 = 1001;
         },
         SrvRoom::Intake::Refused, "\"P_AUTO\" from seat 3 refused: its ids"},
        {"a second start", 1, [](MessageStruct& m) { m.CodeMsg = Consts::EV_START_GAME; },
         SrvRoom::Intake::Refused, "\"GS\" from seat 1 ignored: the game runs already"},
        {"a pause by another than the master", 3, [](MessageStruct& m) { m.CodeMsg = Consts::EV_ROOM_PAUSE; },
         SrvRoom::Intake::Refused, "\"RP\" from seat 3 refused: only the master pauses"},
        {"a card out of turn", 3,
         [&](MessageStruct& m) {
             m.CodeMsg = Consts::EV_PLAYER_PLAY_CHOOSE_CARD;
             m.s1 = "2C";
         },
         SrvRoom::Intake::Accepted, "Error, PlayerHasChoosedCard"},
        {"a resend", 3, [](MessageStruct& m) { m.CodeMsg = Consts::EV_ASK_RESEND_MSG; },
         SrvRoom::Intake::Accepted, ""},
        {"a second resend at once", 3, [](MessageStruct& m) { m.CodeMsg = Consts::EV_ASK_RESEND_MSG; },
         SrvRoom::Intake::Limited, "\"GARM\" from seat 3 limited"},
        {"a resend from nobody's seat", 0, [](MessageStruct& m) { m.CodeMsg = Consts::EV_ASK_RESEND_MSG; },
         SrvRoom::Intake::Refused, "from seat 0 refused"},
        {"an emoji out of range", 3,
         [](MessageStruct& m) {
             m.CodeMsg = Consts::EV_ROOM_MSG_EMOJ;
             m.PlayerTarget = 1001;
             m.i1 = 12;
         },
         SrvRoom::Intake::Refused, "refused: no emoji 12"},
        {"a chat to nobody", 3,
         [](MessageStruct& m) {
             m.CodeMsg = Consts::EV_ROOM_MSG_CHAT;
             m.PlayerTarget = 4242;
         },
         SrvRoom::Intake::Refused, "refused: its target sits nowhere"},
    };
    DataManager::isDebugLog = true;
    for (const Case& c : cases) {
        capture.lines.clear();
        const RoomState before = StateOf(*r.room);
        MessageStruct m = r.FromSeat(c.seat >= 1 ? c.seat : 3, "");
        c.fill(m);
        EXPECT_EQ(r.room->ReceiveFrom(c.seat, m), c.intake) << c.what;
        if (!c.logged.empty()) {
            EXPECT_TRUE(capture.Contains(c.logged)) << c.what;
        }
        EXPECT_EQ(StateOf(*r.room), before) << c.what;
    }
    DataManager::isDebugLog = false;

    // A chat goes out cleaned of the separators; a second one at once is limited.
    MessageStruct chat = r.FromSeat(3, Consts::EV_ROOM_MSG_CHAT);
    chat.PlayerTarget = 1001;
    chat.s1 = "hi;#there";
    ASSERT_EQ(r.room->ReceiveFrom(3, chat), SrvRoom::Intake::Accepted);
    EXPECT_EQ(r.room->listMessage.back().s1, "hithere");
    const RoomState before = StateOf(*r.room);
    EXPECT_EQ(r.room->ReceiveFrom(3, chat), SrvRoom::Intake::Limited);
    EXPECT_TRUE(capture.Contains("\"RMC\" from seat 3 limited: one table message a seat every 1 s"));
    EXPECT_EQ(StateOf(*r.room), before);
    EXPECT_TRUE(r.faults.empty());
}

// Online, a card names its trick: one for the trick before or the trick after is not this turn's.
TEST(RoomRefusals, OnlineCardsForAnotherTrickAreRefusedOnBothSides) {
    TwoPeopleAtTarneeb r(9);
    ASSERT_EQ(r.room->ReceiveFrom(1, r.FromSeat(1, Consts::EV_START_GAME)), SrvRoom::Intake::Accepted);
    ASSERT_TRUE(r.StepUntil(
        [&] {
            return r.room->status == SrvRoom::Status::WaitingPlayerToPlay && r.room->CG.currentPlayer == 3 &&
                   r.room->CG.trickNo > 1;
        },
        20000));
    std::string mine;
    for (const std::string& card : CardGameRules52::cardCod)
        if (r.room->CG.player_no[r.room->CG.getCardIndex(card)] == 3 && r.room->CG.isPlayableCard(3, card))
            mine = card;
    ASSERT_FALSE(mine.empty());
    LogCapture capture;
    DataManager::isDebugLog = true;
    const int trick = r.room->CG.trickNo;
    for (int other : {trick - 1, trick + 1}) {
        capture.lines.clear();
        const RoomState before = StateOf(*r.room);
        MessageStruct m = r.FromSeat(3, Consts::EV_PLAYER_PLAY_CHOOSE_CARD);
        m.PlayerTarget = 1003;
        m.s1 = mine;
        m.trickNo = other;
        r.room->ReceiveFrom(3, m);
        EXPECT_TRUE(capture.Contains("ingorée car trick_no=" + std::to_string(other))) << other;
        EXPECT_EQ(StateOf(*r.room), before) << "trick " << other << " while " << trick << " is played";
    }
    MessageStruct now = r.FromSeat(3, Consts::EV_PLAYER_PLAY_CHOOSE_CARD);
    now.PlayerTarget = 1003;
    now.s1 = mine;
    now.trickNo = trick;
    r.room->ReceiveFrom(3, now);
    DataManager::isDebugLog = false;
    EXPECT_EQ(r.room->choosedCard, mine);
}

TEST(RoomRefusals, OnlyTheMasterPausesAndThePauseEndsByItself) {
    RoomSettings settings = RoomSettings::Online(GameType::Leekha);
    settings.seed = 6;
    SeatedRoom r(settings);
    r.Seat(1, 1001);
    r.Seat(2, 1002);
    r.room->ReceiveFrom(1, r.FromSeat(1, Consts::EV_START_GAME));
    EXPECT_EQ(r.room->ReceiveFrom(1, r.FromSeat(1, Consts::EV_ROOM_PAUSE)), SrvRoom::Intake::Accepted);
    EXPECT_EQ(r.room->ReceiveFrom(1, r.FromSeat(1, Consts::EV_ROOM_PAUSE)), SrvRoom::Intake::Refused);
    const int steps = r.room->nb_events;
    r.room->DoEvents(settings.PauseLimit - 1);
    EXPECT_TRUE(r.room->isRoomInPause);
    EXPECT_EQ(r.room->nb_events, steps);
    r.room->DoEvents(2);
    EXPECT_FALSE(r.room->isRoomInPause);
    // The master leaves: the person now in the lowest seat is the master.
    r.Leave(1);
    EXPECT_EQ(r.room->MasterId, 1002);
    EXPECT_EQ(r.room->ReceiveFrom(2, r.FromSeat(2, Consts::EV_ROOM_PAUSE)), SrvRoom::Intake::Accepted);
}

// Found by fuzzing: a message naming the robot to move as its sender was taken as the robot's move,
// in single mode as well. A robot's moves come only from the room.
TEST(RoomRefusals, AMessageInARobotsNameIsNotTheRobotsMove) {
    for (int game : {0, 1, 2, 6}) {
        RoomDriver d(game, 40 + game, {-1, -2, -3, kMe});
        d.Start();
        ASSERT_TRUE(d.StepUntilStatus(game == 6 ? SrvRoom::Status::WaitingPlayerToPlay
                                                : SrvRoom::Status::WaitingPlayerToBid));
        while (d.room->CurrentPlayerId == kMe) d.Step();
        const int robot = d.room->CurrentPlayerId;
        ASSERT_LT(robot, 0) << game;
        const RoomState before = StateOf(*d.room);
        const auto gift = d.room->CG.LeekhaGift;
        for (const char* code : {"PCC", "BPC", "PAPC"})
            EXPECT_EQ(d.Send(code, robot,
                             [](MessageStruct& m) {
                                 m.i1 = 7;
                                 m.s1 = "2C";
                             }),
                      SrvRoom::Intake::Refused)
                << game << " " << code;
        // The local table's way in (seat 4), claiming the robot's id.
        MessageStruct claim;
        claim.CodeMsg = game == 6 ? "PAPC" : "BPC";
        claim.PlayerSender = claim.PlayerTarget = claim.i2 = robot;
        EXPECT_EQ(d.room->ReceiveFrom(4, claim), SrvRoom::Intake::Refused) << game;
        EXPECT_EQ(StateOf(*d.room), before) << game;
        EXPECT_EQ(d.room->CG.LeekhaGift, gift) << game;
    }
}

// Found by fuzzing: "PAPC" took i1 cards whatever was owed, and the count owed went below zero.
TEST(RoomRefusals, AnUnoDrawTakesWhatIsOwedOrOneWhateverTheMessageAsks) {
    struct Case {
        int asked;
        int owed;
        int drawn;
    };
    for (const Case& c : {Case{3, 0, 1}, Case{1000, 0, 1}, Case{1, 4, 4}, Case{0, 2, 2}}) {
        RoomDriver d(6, 50, {-1, -2, -3, kMe});
        d.Start();
        while (!(d.room->status == SrvRoom::Status::WaitingPlayerToPlay && d.room->CurrentPlayerId == kMe))
            ASSERT_TRUE(d.StepUntil("PYT"));
        d.room->CG.SetUnoCardToPick(c.owed);
        const std::size_t stock = d.room->list_cards_in_deck.size();
        EXPECT_EQ(d.Send("PAPC", kMe,
                         [&](MessageStruct& m) {
                             m.PlayerTarget = kMe;
                             m.i1 = c.asked;
                         }),
                  SrvRoom::Intake::Accepted);
        ASSERT_NE(d.Last("SPC"), nullptr);
        EXPECT_EQ(d.Last("SPC")->i2, c.drawn) << c.asked << " asked, " << c.owed << " owed";
        EXPECT_EQ(stock - d.room->list_cards_in_deck.size(), static_cast<std::size_t>(c.drawn));
        EXPECT_EQ(d.room->CG.UnoNbCardToPick, 0);
    }
}

// An Uno draw belongs to the wait for the seat's own card: in every other status, even while that
// seat is the one to move, it is refused and changes nothing.
TEST(RoomRefusals, AnUnoDrawIsRefusedInEveryStatusButTheTurnsWait) {
    RoomDriver d(6, 51, {-1, -2, -3, kMe});
    d.Start();
    while (!(d.room->status == SrvRoom::Status::WaitingPlayerToPlay && d.room->CurrentPlayerId == kMe))
        ASSERT_TRUE(d.StepUntil("PYT"));
    const auto draw = [&] { return d.Send("PAPC", kMe, [](MessageStruct& m) { m.PlayerTarget = kMe; }); };
    const std::size_t stock = d.room->list_cards_in_deck.size();
    const int hand = d.room->CG.getPlayerNbCards(4);
    LogCapture capture;
    for (int s = 0; s <= static_cast<int>(SrvRoom::Status::GameOver); ++s) {
        const auto status = static_cast<SrvRoom::Status>(s);
        if (status == SrvRoom::Status::WaitingPlayerToPlay) continue;
        d.room->status = status;
        capture.lines.clear();
        const RoomState before = StateOf(*d.room);
        EXPECT_EQ(draw(), SrvRoom::Intake::Refused) << SrvRoom::StatusName(status);
        EXPECT_TRUE(capture.Contains("\"PAPC\" from seat 4 refused: not this seat's turn to draw"))
            << SrvRoom::StatusName(status);
        EXPECT_EQ(StateOf(*d.room), before) << SrvRoom::StatusName(status);
        EXPECT_EQ(d.room->list_cards_in_deck.size(), stock) << SrvRoom::StatusName(status);
        EXPECT_EQ(d.room->CG.getPlayerNbCards(4), hand) << SrvRoom::StatusName(status);
    }
    d.room->status = SrvRoom::Status::WaitingPlayerToPlay;
    EXPECT_EQ(draw(), SrvRoom::Intake::Accepted);
    EXPECT_EQ(d.room->CG.getPlayerNbCards(4), hand + 1);
}

// A person who leaves while his gift or his Uno draw is awaited: the turn is the robot's, his late
// answer (from his old seat or through another seat) changes nothing, and the robot's own move ends the
// turn.
TEST(RoomRefusals, ADepartedPersonsPendingTurnIsTheRobotsOnTheGiftAndDrawPaths) {
    constexpr int kLeaver = 1003;
    for (int game : {2, 6}) {
        const bool uno = game == 6;
        RoomDriver d(game, 70 + game, {-1, -2, kLeaver, kMe});
        d.Start();
        const SrvRoom::Status waiting =
            uno ? SrvRoom::Status::WaitingPlayerToPlay : SrvRoom::Status::WaitingPlayerToBid;
        for (int i = 0; i < 2000 && !(d.room->status == waiting && d.room->CurrentPlayerId == kLeaver); ++i)
            d.Step();
        ASSERT_EQ(d.room->CurrentPlayerId, kLeaver) << game;
        auto& CG = d.room->CG;
        // His own choice of gift, unlike the robot's proposal: the last three cards of his hand.
        std::vector<std::string> his;
        for (const std::string& card : CardGameRules52::cardCod)
            if (!uno && CG.isInHand(CG.getCardIndex(card), 3)) his.insert(his.begin(), card);
        const auto proposal = CG.LeekhaGift[2];
        d.room->Leave(kLeaver);
        EXPECT_EQ(d.room->CurrentPlayerId, -3) << game;

        const RoomState before = StateOf(*d.room);
        const std::size_t stock = d.room->list_cards_in_deck.size();
        const auto late = [&](MessageStruct& m) {
            m.CodeMsg = uno ? "PAPC" : "BPC";
            m.PlayerSender = m.PlayerTarget = kLeaver;
            if (his.size() < 3) return;
            m.s1 = his[0];
            m.s2 = his[1];
            m.s3 = his[2];
        };
        EXPECT_EQ(d.Send("", kLeaver, late), SrvRoom::Intake::Refused) << game << ": from his old seat";
        MessageStruct through;
        late(through);
        EXPECT_EQ(d.room->ReceiveFrom(4, through), SrvRoom::Intake::Refused) << game << ": through seat 4";
        MessageStruct asRobot = through;
        asRobot.PlayerSender = asRobot.PlayerTarget = -3;
        EXPECT_EQ(d.room->ReceiveFrom(4, asRobot), SrvRoom::Intake::Refused) << game << ": as the robot";
        EXPECT_EQ(StateOf(*d.room), before) << game;
        EXPECT_EQ(CG.LeekhaGift[2], proposal) << game;
        EXPECT_EQ(d.room->list_cards_in_deck.size(), stock) << game;

        const int held = CG.getPlayerNbCards(3);
        for (int i = 0; i < 200 && d.room->status == waiting && CG.currentPlayer == 3; ++i) d.Step();
        EXPECT_FALSE(CG.currentPlayer == 3 && d.room->status == waiting) << game << ": the turn never ended";
        if (uno) {
            EXPECT_NE(CG.getPlayerNbCards(3), held) << "the robot neither played nor drew";
        } else {
            ASSERT_NE(d.Last("BPB"), nullptr);
            EXPECT_EQ(d.Last("BPB")->PlayerTarget, -3);
            EXPECT_EQ(d.Last("BPB")->s1 + d.Last("BPB")->s2 + d.Last("BPB")->s3,
                      proposal[0].first + proposal[1].first + proposal[2].first);
        }
    }
}

// Found by fuzzing: a "GARM" every second kept a Tarneeb room waiting (the resend restarted the turn's
// wait), and an "RP" from anyone paused the room.
TEST(RoomRefusals, ResendsDoNotHoldTheTurnAndStrangersDoNotPause) {
    RoomDriver d(1, 60, {-1, -2, -3, kMe});
    d.Start();
    while (!(d.room->status == SrvRoom::Status::WaitingPlayerToBid && d.room->CurrentPlayerId == kMe))
        ASSERT_TRUE(d.StepUntil("BYT"));
    const int bids = d.Count("BPB");
    for (int second = 0; second < 30 && d.Count("BPB") == bids; ++second) {
        d.Send("GARM", kMe, [](MessageStruct& m) { m.i1 = 1; });
        d.Send("GARM", 4242, [](MessageStruct& m) { m.i1 = 1; });
        d.room->DoEvents(1);
    }
    EXPECT_EQ(d.Count("BPB"), bids + 1) << "the turn timed out in spite of the resends";
    EXPECT_EQ(d.Send("RP", 4242), SrvRoom::Intake::Refused);
    EXPECT_EQ(d.Send("RP", -2), SrvRoom::Intake::Refused);
    EXPECT_FALSE(d.room->isRoomInPause);
}

} // namespace
} // namespace kerno
