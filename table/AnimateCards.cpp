/*
 * Plays an endless fan animation with a node's card images. Start gathers the cards and their size
 * and launches Fan, which in each round pulls them to the origin, asks FanSpot for every card's
 * place and angle, moves them there and rests. AnimateScore works apart from the loop.
 */
#include "table/AnimateCards.h"

#include "protocol/DataManager.h"
#include "table/EffectRandom.h"
#include "table/Overlay.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Tween.h"

namespace kerno {

void AnimateCards::Start() {
    if (hand.empty())
        for (auto& c : node->Children()) hand.push_back(c.get());
    if (!hand.empty()) {
        width = hand.front()->size.x;
        height = hand.front()->size.y;
    }
    typeGame = DataManager::typeGame;
    OffesetX = 0;
    if (Scene* scene = node->GetScene()) scene->sequences.Start(Fan(), node);
}

AnimateCards::Spot AnimateCards::FanSpot(int a, int n) const {
    // Above 7 cards the spacing shrinks to fit: at width 40, 7 cards stand 20 apart and 10 cards
    // 16. Card 2 of 5 gets 2.5 * 40 / 5 - 20 = 0, so the middle one stays upright.
    float s = n > 7 ? (width * 5 / n) / 1.25f : (width * 5) / 10;
    float c = n == 13 ? 1.2f : 1;
    float x = (s * (a - (n - 1) / 2.f) - OffesetX) * c;
    float angle = c * ((a + 0.5f) * 40 / n - 20) * -1.4f;
    return {x, -9, angle};
}

Sequence AnimateCards::Fan() {
    while (true) {
        for (Node* card : hand) Tween::Move(card, {0, 0, card->position.z}, 0).SetEase(Ease::InBack);
        co_await wait(0.3);
        int n = int(hand.size());
        for (int a = 0; a < n; ++a) {
            Node* card = hand[a];
            Spot spot = FanSpot(a, n);
            float depth = node->position.z + a + 50;
            Tween::Move(card, {spot.x, spot.y, depth}, 1).SetEase(Ease::InBack);
            // To the fan's angle, not by it: the cards keep their turn from one round to the next.
            Tween::RotateBy(card, spot.angle - card->rotation, 1).SetEase(Ease::OutQuad);
        }
        co_await wait(DelayMin + EffectRandom::Range(0, 2));
    }
}

void AnimateCards::AnimateScore() {
    if (typeGame != 0) return;
    for (int value : Score400)
        Overlay::Show("+ " + std::to_string(value), EffectRandom::Range(1, 8), 1, 2, 40, 3, 220, true, 0, 0);
}

} // namespace kerno
