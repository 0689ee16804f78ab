/*
 * Times two costs of the ui toolkit without a window: advancing running tweens through
 * Scene::Update, and walking a node tree through Scene::Draw. Each benchmark builds its scene
 * before the timed loop, so setup is not counted. The draw walk ends in a renderer that answers
 * size queries by fixed rules.
 */
#include "ui/Image.h"
#include "ui/Renderer.h"
#include "ui/Scene.h"
#include "ui/Text.h"
#include "ui/Tween.h"

#include <benchmark/benchmark.h>

namespace kerno {
namespace {

// Draws nothing: what is measured is the toolkit's own walk.
class NullRenderer : public Renderer {
public:
    void DrawImage(const ImageDraw&) override {}
    void DrawRect(const Quad&, Color, float) override {}
    void DrawText(const TextDraw&) override {}
    TextSize MeasureText(std::string_view t, float size, bool) override {
        // Each byte counts as half the font size wide: 10 bytes at size 20 measure 100 by 20.
        return {t.size() * size / 2, size};
    }
    Vec2 ImageSize(std::string_view) override { return {100, 100}; }
    void PushClip(const Rect&) override {}
    void PopClip() override {}
};

// One frame with 2,500 tweens running (endless ping-pongs, so the count stays).
void BM_Step2500Tweens(benchmark::State& state) {
    Scene scene("Bench");
    for (int i = 0; i < 2500; ++i) {
        Node* n = scene.Root().CreateChild("N");
        Tween::Move(n, {float(i), 100, 0}, 1).SetEase(Ease::OutBack).SetLoopPingPong(0);
    }
    // The step is fixed, so the simulated time per iteration does not depend on the machine's
    // speed.
    for (auto _ : state) scene.Update(1.0 / 60);
    // An item is one tween advanced once: 10 iterations count as 25,000 items.
    state.SetItemsProcessed(state.iterations() * 2500);
}
BENCHMARK(BM_Step2500Tweens);

// Drawing a table-sized tree: 4 seats of 13 cards with face, back and glow, plus 40 labels.
void BM_DrawTableTree(benchmark::State& state) {
    Scene scene("Bench");
    for (int s = 0; s < 4; ++s) {
        Node* seat = scene.Root().CreateChild("Seat");
        // Seats stand at 0, 90, 180 and 270 degrees.
        seat->rotation = s * 90.f;
        for (int c = 0; c < 13; ++c) {
            Node* card = seat->CreateChild("Card");
            card->position = {c * 30.f, -300, 0};
            // Three image nodes per card make 156 for the 52 cards.
            for (const char* part : {"Image", "Hidden", "Glow"}) {
                Node* p = card->CreateChild(part);
                p->image = std::make_unique<Image>();
                p->image->sprite = "cards/1C";
            }
        }
    }
    for (int i = 0; i < 40; ++i) {
        Node* label = scene.Root().CreateChild("Label");
        label->text = std::make_unique<Text>();
        label->text->text = "Score <color=red>12</color> / 41";
    }
    NullRenderer r;
    for (auto _ : state) scene.Draw(r);
}
BENCHMARK(BM_DrawTableTree);

} // namespace
} // namespace kerno
