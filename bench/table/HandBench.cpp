// The table's own work for a hand: making the deck, dealing 52 cards, arranging hands.
#include "protocol/DataManager.h"
#include "rules/CardGameRules52.h"
#include "table/CardManager.h"
#include "table/Deck.h"
#include "table/PlayerHand.h"
#include "table/TableHost.h"
#include "table/TablePlay.h"
#include "ui/Image.h"
#include "ui/Scene.h"

#include <benchmark/benchmark.h>

namespace kerno {

namespace {

struct Table {
    Scene scene{"Bench"};
    TableHost host;
    Deck deck;
    TablePlay play{host};

    Table() {
        DataManager::typeGame = 1;
        Node& canvas = *scene.Root().CreateChild("Canvas");
        for (int n = 1; n <= 4; ++n) {
            Node* seat = canvas.CreateChild("PlayerHand" + std::to_string(n));
            seat->size = {n == 4 ? 600.f : 360.f, 200};
            canvas.CreateChild("TableCard" + std::to_string(n));
        }
        Node* anchor = canvas.CreateChild("Deck");
        auto card = std::make_unique<Node>("Card");
        for (const char* part : {"Glow", "Image", "Hidden"})
            card->CreateChild(part)->image = std::make_unique<Image>();
        deck.cardTemplate = std::move(card);
        deck.Bind(anchor);
        play.Bind(scene);
        for (int n = 1; n <= 4; ++n) PlayerHand::Instance[n - 1]->SetPlayerTag(n, "P", n == 4 ? 10 : -n, "");
    }

    void Deal() {
        deck.CreateDeck();
        for (int i = 0; i < 52; ++i)
            PlayerHand::Instance[i % 4]->TakeCard(deck.getEntityById(CardGameRules52::cardCod[i]), 0, 20);
        play.HandsArrange(0.5);
    }
};

// Catching up: a whole deal placed at once.
void BM_DealAtOnce(benchmark::State& state) {
    Table t;
    DataManager::isLastEvent = false;
    for (auto _ : state) t.Deal();
}
BENCHMARK(BM_DealAtOnce)->Unit(benchmark::kMicrosecond);

// Live play: the local hand of 13 arranged with its tweens, then one frame of the scene.
void BM_ArrangeLocalHandAndFrame(benchmark::State& state) {
    Table t;
    DataManager::isLastEvent = false;
    t.Deal();
    DataManager::isLastEvent = true;
    for (auto _ : state) {
        PlayerHand::Instance[3]->HandArrange();
        t.scene.Update(1.0 / 60);
    }
}
BENCHMARK(BM_ArrangeLocalHandAndFrame)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace kerno
