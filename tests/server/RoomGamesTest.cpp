#include "tests/server/GameChecker.h"
#include "tests/server/RoomDriver.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

namespace kerno {
namespace {

struct GameRun {
    std::uint64_t digest = 0;
    int games = 0;
    int hands = 0;
    int maxHandsInGame = 0;
    std::vector<std::string> failures;
};

// All-robot games of one type, from a fresh room to the given number of finished games.
GameRun RunGames(int typeGame, std::uint64_t seed, int games) {
    RoomDriver driver(typeGame, seed);
    GameChecker checker(driver);
    driver.Start();
    for (int step = 0; checker.games < games && step < 2'000'000; ++step) driver.Step();
    return {driver.digest, checker.games, checker.hands, checker.maxHandsInGame, checker.failures};
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

class RoomGames : public ::testing::TestWithParam<int> {};

TEST_P(RoomGames, RobotGamesFollowTheRules) {
    const GameRun run = RunGames(GetParam(), 11, 3);
    EXPECT_EQ(run.games, 3);
    EXPECT_TRUE(run.failures.empty()) << Joined(run.failures);
    // 400 ends only once the leader's partner is not below 0; with single-mode deals that can take long.
    EXPECT_LE(run.maxHandsInGame, GetParam() == 0 ? 250 : 60);
}

INSTANTIATE_TEST_SUITE_P(EveryGameType, RoomGames, ::testing::Range(0, 7));

// Any change to robot play, random draws or message content shows here.
TEST(RoomGamesTrace, DigestOfAWholeGameIsPinned) {
    const std::vector<std::pair<int, std::uint64_t>> cases = {
        {0, 0xf757ce015a8753daULL}, {1, 0xe42816a1ef1eab99ULL}, {2, 0x0b3b8383beb61ed1ULL},
        {3, 0x943c36a55bab6d2cULL}, {4, 0xe906f2c543e93ad8ULL}, {5, 0x67e2e0ff7480007bULL},
        {6, 0x7b084339a594b260ULL},
    };
    for (const auto& [typeGame, digest] : cases) {
        const GameRun run = RunGames(typeGame, 2024, 1);
        EXPECT_EQ(run.digest, digest) << "game type " << typeGame;
    }
}

// Rooms of different types on two threads share nothing but each thread's generator: each plays
// exactly the game it plays alone.
TEST(RoomGamesTrace, RoomsOnTwoThreadsPlayAsAlone) {
    const GameRun aloneTarneeb = RunGames(1, 5, 1);
    const GameRun aloneUno = RunGames(6, 6, 1);
    GameRun tarneeb, uno;
    std::thread a([&] { tarneeb = RunGames(1, 5, 1); });
    std::thread b([&] { uno = RunGames(6, 6, 1); });
    a.join();
    b.join();
    EXPECT_EQ(tarneeb.digest, aloneTarneeb.digest);
    EXPECT_EQ(uno.digest, aloneUno.digest);
}

} // namespace
} // namespace kerno
