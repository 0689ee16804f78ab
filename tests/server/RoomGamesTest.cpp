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
        {0, 0x66b40aa8f77277faULL}, {1, 0xe845ed1727c8c661ULL}, {2, 0x27c76a0ba9a3385aULL},
        {3, 0x068a67309b5d40a8ULL}, {4, 0x3cc575531589793bULL}, {5, 0x1bafd28fc837215eULL},
        {6, 0xdde75f9bd16a1fa4ULL},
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
