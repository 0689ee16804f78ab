#include "tests/server/SeatedRoom.h"

#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace kerno {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

RoomSettings Online(int game, std::uint64_t seed) {
    RoomSettings s = RoomSettings::Online(*GameType::FromNumber(game));
    s.seed = seed;
    return s;
}

// The creator at seat 1 starts the game once everyone is seated.
void SeatAndStart(SeatedRoom& r, const std::vector<int>& seats) {
    for (int seat : seats) r.Seat(seat, 1000 + seat);
    ASSERT_EQ(r.room->ReceiveFrom(1, r.FromSeat(1, Consts::EV_START_GAME)), SrvRoom::Intake::Accepted);
}

class RoomViews : public ::testing::TestWithParam<int> {};

// Whole games of each type, two or four people: every text each table gets is its own view only,
// and what it can count of the hands from it is what the room holds.
TEST_P(RoomViews, WholeGamesShowEachTableOnlyItsOwnCards) {
    const int game = GetParam();
    SeatedRoom r(Online(game, 100 + game));
    const std::vector<int> people = game % 2 == 0 ? std::vector<int>{1, 3} : std::vector<int>{1, 2, 3, 4};
    SeatAndStart(r, people);
    EXPECT_TRUE(r.StepUntil([&] { return r.gamesOver == 1; }, 3'000'000)) << "game type " << game;
    EXPECT_TRUE(r.faults.empty()) << Joined(r.faults);
    EXPECT_GT(r.checks, 100);
    for (int seat : people) {
        EXPECT_GT(r.tables[seat - 1].received, 50) << seat;
        EXPECT_GT(r.tables[seat - 1].hidden, 0) << seat;
    }
}

// In the middle of a hand: a person takes a robot's seat, another leaves and comes back within the
// hold. The joiner gets nothing live before his catch-up; every table stays consistent.
TEST_P(RoomViews, JoiningLeavingAndReturningInTheMiddleOfAHand) {
    const int game = GetParam();
    SeatedRoom r(Online(game, 200 + game));
    SeatAndStart(r, {1, 3});
    ASSERT_TRUE(r.StepUntil(
        [&] { return r.room->CG.trickNo >= 3 && r.room->status == SrvRoom::Status::WaitingPlayerToPlay; },
        100'000));
    const int handNo = r.room->CG.handNo;

    r.Seat(2, 1002);
    EXPECT_TRUE(r.room->isAwaitingCatchUp(2));
    for (int i = 0; i < 5; ++i) r.Step();
    EXPECT_EQ(r.tables[1].received, 0);
    r.CatchUp(2);
    EXPECT_FALSE(r.room->isAwaitingCatchUp(2));
    EXPECT_GT(r.tables[1].received, 3);
    for (int i = 0; i < 8; ++i) r.Step();

    const int before = r.tables[0].received;
    r.Leave(3);
    EXPECT_EQ(r.room->getPlayerId(3), -3);
    EXPECT_GT(r.tables[0].received, before); // the departure, "PDC"
    for (int i = 0; i < 8; ++i) r.Step();
    PlayerData stranger;
    stranger.Id = 1009;
    EXPECT_EQ(r.room->Join(3, stranger), SrvRoom::Seating::Refused); // held for 1003
    PlayerData back;
    back.Id = 1003;
    r.tables[2] = SeatedRoom::Table{};
    r.tables[2].open = true;
    ASSERT_EQ(r.room->Join(3, back), SrvRoom::Seating::Returned);
    r.CatchUp(3);
    EXPECT_EQ(r.room->getPlayerId(3), 1003);

    ASSERT_TRUE(r.StepUntil([&] { return r.room->CG.handNo > handNo + 1; }, 200'000));
    EXPECT_TRUE(r.faults.empty()) << Joined(r.faults);
    for (int seat = 1; seat <= 3; ++seat) EXPECT_GT(r.tables[seat - 1].received, 20) << seat;
}

INSTANTIATE_TEST_SUITE_P(EveryGameType, RoomViews, ::testing::Range(0, 7));

TEST(RoomSeats, AHeldSeatIsFreeOnceTheHoldEnds) {
    SeatedRoom r(Online(1, 7));
    SeatAndStart(r, {1, 2});
    for (int i = 0; i < 20; ++i) r.Step();
    r.Leave(2);
    r.room->DoEvents(r.room->Settings().SeatHoldSeconds + 1);
    EXPECT_EQ(r.room->SeatOf(1002), 0);
    PlayerData other;
    other.Id = 1009;
    EXPECT_EQ(r.room->Join(2, other), SrvRoom::Seating::Seated);
}

// The room stops when its last person leaves and goes on when he comes back; a person sitting down
// does not end the master's pause.
TEST(RoomSeats, TheLastDepartureStopsTheRoomUntilSomeoneSits) {
    SeatedRoom r(Online(0, 9));
    SeatAndStart(r, {1});
    for (int i = 0; i < 20; ++i) r.Step();
    r.Leave(1);
    EXPECT_TRUE(r.room->isRoomInPause);
    const int steps = r.room->nb_events;
    r.room->DoEvents(30);
    EXPECT_EQ(r.room->nb_events, steps);
    PlayerData back;
    back.Id = 1001;
    ASSERT_EQ(r.room->Join(1, back), SrvRoom::Seating::Returned);
    EXPECT_FALSE(r.room->isRoomInPause);

    ASSERT_EQ(r.room->ReceiveFrom(1, r.FromSeat(1, Consts::EV_ROOM_PAUSE)), SrvRoom::Intake::Accepted);
    r.Seat(2, 1002);
    EXPECT_TRUE(r.room->isRoomInPause);
}

TEST(RoomSeats, AnOnlineRoomWaitsForItsMasterOrTheWaitingLimit) {
    SeatedRoom r(Online(6, 8));
    r.Seat(1, 1001);
    r.Seat(2, 1002);
    r.room->DoEvents(r.room->Settings().StartWaitLimit - 1);
    EXPECT_FALSE(r.room->isGameStarted);
    EXPECT_EQ(r.room->messageNo, 0);
    r.room->DoEvents(2);
    EXPECT_TRUE(r.room->isGameStarted);
    EXPECT_EQ(r.room->listMessage.front().CodeMsg, Consts::EV_NEW_GAME);
}

// An all-robot room with its own seed (none: an online room seeds itself), and a digest of what its
// record delivery saw.
struct TracedRoom {
    std::uint64_t digest = 14695981039346656037ULL;
    std::unique_ptr<SrvRoom> room;

    TracedRoom(int game, bool online, std::optional<std::uint64_t> seed = {}) {
        RoomSettings s = online ? RoomSettings::Online(*GameType::FromNumber(game))
                                : RoomSettings::Single(*GameType::FromNumber(game));
        s.seed = seed;
        room = std::make_unique<SrvRoom>(s);
        room->SetRecordDelivery([this](const std::string& text, const std::string&) {
            for (char c : text) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        });
        room->init();
        room->SetPlayerId(-1, -2, -3, -4, "A1", "A2", "A3", "A4");
        room->StartGame();
    }
    void Step() { room->DoEvents(room->TimeToNextStep() + 0.001f); }
};

// Rooms of all seven types in both modes, taking turns step by step on four threads, replay exactly
// what each plays alone: nothing a room reads or draws is shared.
TEST(RoomSeats, RoomsOfEveryTypeAndModeOnFourThreadsPlayAsAlone) {
    constexpr int kSteps = 1500;
    std::vector<std::pair<int, bool>> kinds;
    for (int game = 0; game < GameType::kCount; ++game)
        for (bool online : {false, true}) kinds.emplace_back(game, online);
    std::vector<std::uint64_t> alone, together(kinds.size());
    for (const auto& [game, online] : kinds) {
        TracedRoom r(game, online, 31 + game);
        for (int i = 0; i < kSteps; ++i) r.Step();
        alone.push_back(r.digest);
    }
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::pair<std::size_t, std::unique_ptr<TracedRoom>>> mine;
            for (std::size_t k = t; k < kinds.size(); k += 4)
                mine.emplace_back(
                    k, std::make_unique<TracedRoom>(kinds[k].first, kinds[k].second, 31 + kinds[k].first));
            for (int i = 0; i < kSteps; ++i)
                for (auto& entry : mine) entry.second->Step();
            for (auto& entry : mine) together[entry.first] = entry.second->digest;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(together, alone);
}

// An online room seeds itself from the operating system; the seed it keeps for its record replays it.
TEST(RoomSeats, AnOnlineRoomsRecordSeedReplaysItsDeals) {
    TracedRoom first(1, true), second(1, true);
    EXPECT_NE(first.room->RecordSeed(), second.room->RecordSeed());
    TracedRoom replay(1, true, first.room->RecordSeed());
    for (int i = 0; i < 400; ++i) {
        first.Step();
        replay.Step();
    }
    EXPECT_EQ(replay.digest, first.digest);
}

} // namespace
} // namespace kerno
