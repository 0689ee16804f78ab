#include "server/SrvRoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace kerno {
namespace {

// Chi-square of "card c at position p" over many shuffles of a fresh room's deck: 52 x 52 cells,
// 2601 degrees of freedom; a uniform shuffle stays near 2601.
double PositionChiSquare(SrvRoom& room, int shuffles) {
    const auto& codes = room.Game().isUno() ? CardGameRules52::cardCodUno : CardGameRules52::cardCod;
    std::vector<int> counts(52 * 52, 0);
    for (int n = 0; n < shuffles; ++n) {
        const std::vector<std::string> deck = room.shuffleCards();
        for (int p = 0; p < 52; ++p) {
            const auto card = std::find(codes.begin(), codes.end(), deck[p]) - codes.begin();
            counts[p * 52 + card]++;
        }
    }
    const double expected = shuffles / 52.0;
    double chi = 0;
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    return chi;
}

// The shuffle of single mode (swaps at every other position, or at random steps in Tarneeb) leaves a
// bias a chi-square shows at once; online rooms shuffle with Fisher-Yates and show none.
TEST(RoomDeal, OnlineShufflesAreUniformTheSingleModeShuffleIsNot) {
    constexpr int kShuffles = 20000;
    const double df = 51 * 51, limit = df + 6 * std::sqrt(2 * df);
    for (GameType game : {GameType::Tarneeb, GameType::Leekha}) {
        CardGameRules52::Seed(77);
        RoomSettings single = RoomSettings::Single(game);
        RoomSettings online = RoomSettings::Online(game);
        online.seed = 77;
        SrvRoom singleRoom(single), onlineRoom(online);
        const double chiSingle = PositionChiSquare(singleRoom, kShuffles);
        const double chiOnline = PositionChiSquare(onlineRoom, kShuffles);
        std::printf("%s: chi-square over %d shuffles, %g degrees of freedom: single mode %.0f, online %.0f\n",
                    game.Name().c_str(), kShuffles, df, chiSingle, chiOnline);
        EXPECT_GT(chiSingle, limit) << game.Name();
        EXPECT_LT(chiOnline, limit) << game.Name();
    }
}

} // namespace
} // namespace kerno
