#include "rules/CardGameRules52.h"

#include <benchmark/benchmark.h>
#include <numeric>
#include <vector>

namespace kerno {
namespace {

// A seeded deal of the game; the seat to decide holds a full hand. In the trick games two cards are
// already on the table (the seat plays third), in Uno the seat answers the open card.
CardGameRules52 TableToDecide(int game) {
    CardGameRules52::Seed(20261223);
    CardGameRules52 cg;
    cg.initCG(game);
    cg.initHand();
    cg.handNo = 1;
    const int perSeat = game == 6 ? 7 : 13;
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 0);
    for (int i = 51; i > 0; --i) std::swap(deck[i], deck[CardGameRules52::getRandomInt(0, i + 1)]);
    for (int k = 0; k < 4 * perSeat; ++k) cg.player_no[deck[k]] = k % 4 + 1;
    cg.Tarneeb = std::string(game == 0 ? "C" : (game == 1 ? "P" : ""));
    cg.tarneebPlayerBider = 1;
    for (int seat = 1; seat <= 4; ++seat) cg.bId[seat - 1] = game <= 1 ? 3 + seat : 0;
    cg.trickNo = 1;
    cg.firstPlayer = 1;
    cg.currentPlayer = 1;
    if (game == 6) {
        cg.ChangeLastPlayedCard(cg.cardCodUno[deck[4 * perSeat]]);
        return cg;
    }
    for (int seat = 1; seat <= 2; ++seat) {
        const std::string card = cg.scoreCards();
        const int i = cg.getCardIndex(card);
        cg.playedCards[seat - 1] = card;
        cg.trick[i] = 1;
        cg.playedOrder[i] = cg.playerOrder;
        if (cg.playerOrder == 1) cg.typeCardFirstPlayer = cg.getType(card);
        ++cg.playerOrder;
        cg.currentPlayer = cg.getNextPlayer(seat);
    }
    return cg;
}

void RobotDecision(benchmark::State& state) {
    const int game = static_cast<int>(state.range(0));
    CardGameRules52 cg = TableToDecide(game);
    for (auto _ : state) benchmark::DoNotOptimize(cg.scoreCards());
    state.SetLabel(DataManager::gameNames[game]);
}

BENCHMARK(RobotDecision)->DenseRange(0, 6);

} // namespace
} // namespace kerno
