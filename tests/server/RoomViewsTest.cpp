#include "tests/server/SeatedRoom.h"

#include <gtest/gtest.h>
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

// Each room runs with its own seed: a trace of so many steps, as its record delivery saw it.
std::uint64_t Trace(int game, bool online, int steps) {
    RoomSettings s = online ? RoomSettings::Online(*GameType::FromNumber(game))
                            : RoomSettings::Single(*GameType::FromNumber(game));
    s.seed = 31 + game;
    std::uint64_t digest = 14695981039346656037ULL;
    SrvRoom room(s);
    room.SetRecordDelivery([&digest](const std::string& text, const std::string&) {
        for (char c : text) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    });
    room.init();
    room.SetPlayerId(-1, -2, -3, -4, "A1", "A2", "A3", "A4");
    room.StartGame();
    for (int i = 0; i < steps; ++i) room.DoEvents(room.TimeToNextStep() + 0.001f);
    return digest;
}

// Rooms of all seven types in both modes, taking turns step by step on four threads, replay exactly
// what each plays alone: nothing a room reads or draws is shared.
TEST(RoomSeats, RoomsOfEveryTypeAndModeOnFourThreadsPlayAsAlone) {
    constexpr int kSteps = 1500;
    std::vector<std::pair<int, bool>> rooms;
    for (int game = 0; game < GameType::kCount; ++game)
        for (bool online : {false, true}) rooms.emplace_back(game, online);
    std::vector<std::uint64_t> alone, together(rooms.size());
    for (const auto& [game, online] : rooms) alone.push_back(Trace(game, online, kSteps));

    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t k = t; k < rooms.size(); k += 4)
                together[k] = Trace(rooms[k].first, rooms[k].second, kSteps);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(together, alone);
}

} // namespace
} // namespace kerno
