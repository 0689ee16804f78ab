/*
 * Builds the loading scene and leaves it after a fixed wait. Make lays out the picture or drawn
 * logo, the texts and the bar, then hands the bar and the openNext callback to a LoadingProgress
 * on the root node. From then on its Update drives everything: it adds up frame time, fills the
 * bar and calls openNext once. The bar measures elapsed time only, not loading work.
 */
#include "app/StartupScreen.h"

#include "app/SceneBuilder.h"
#include "ui/Behaviour.h"
#include "ui/Image.h"

#include <algorithm>
#include <utility>

namespace kerno {

namespace {

// Fills the bar over the wait, then opens the next scene once.
class LoadingProgress : public Behaviour {
public:
    LoadingProgress(Node* bar, std::function<void()> openNext)
        : bar(bar->Ref()), openNext(std::move(openNext)) {}

    void Update(double dt) override {
        elapsed += dt;
        // With a Wait of 2, one second gives 0.5; the cap keeps a late frame from going past a
        // full bar.
        if (bar) bar->image->fillAmount = float(std::min(elapsed / StartupScreen::Wait, 1.0));
        // The callback is emptied before it runs, so neither later frames nor a nested Update can
        // call it again.
        if (elapsed >= StartupScreen::Wait && openNext) std::exchange(openNext, nullptr)();
    }

private:
    NodeRef bar;
    std::function<void()> openNext;
    double elapsed = 0;
};

// The name over a fan of four cards, drawn from shapes.
void DrawnLogo(Node& root) {
    Node& fan = *root.CreateChild("Cards");
    fan.position = {0, 170, 0};
    fan.size = {900, 320};
    const struct {
        const char* rank;
        const char* suit;
        bool red;
    } cards[] = {{"A", "♠", false}, {"K", "♥", true}, {"Q", "♦", true}, {"J", "♣", false}};
    for (int i = 0; i < 4; ++i) {
        // Offsets run -1.5, -0.5, 0.5, 1.5 around the centre: the first card sits at x -225, y
        // -33, turned 18, the last at x 225, y -33, turned -18, and the inner two are higher and
        // straighter.
        float offset = float(i) - 1.5f;
        SceneBuilder::Card(fan, std::string("Card") + cards[i].suit, {offset * 150, -std::abs(offset) * 22},
                           -offset * 12, cards[i].rank, cards[i].suit, cards[i].red);
    }

    SceneBuilder::Label(root, "Title", {0, -130}, {1200, 190}, "KERNO", 170, SceneBuilder::Gold, true);
}

} // namespace

std::unique_ptr<Scene> StartupScreen::Make(const SceneBuilder& art, std::function<void()> openNext) {
    auto scene = std::make_unique<Scene>("Loading");
    Node& root = scene->Root();
    art.Background(root);
    if (art.Has("ui/Logo"))
        SceneBuilder::Panel(root, "Logo", {0, 90}, {1000, 500}, {1, 1, 1, 1}, 0, "ui/Logo");
    else
        DrawnLogo(root);
    SceneBuilder::Label(root, "Games", {0, -235}, {1400, 60}, "400  ·  Tarneeb  ·  Leekha  ·  UNO", 42,
                        SceneBuilder::Pale);
    SceneBuilder::Panel(root, "BarTrack", {0, -380}, {720, 26}, {0, 0, 0, 0.35f}, 13);
    // Four units smaller than the track on each side, which leaves the track visible as a rim.
    Node& bar = SceneBuilder::Panel(root, "BarLevel", {0, -380}, {712, 18}, SceneBuilder::Gold, 9);
    bar.image->fillMethod = FillMethod::Horizontal;
    bar.image->fillAmount = 0;
    SceneBuilder::Label(root, "Status", {0, -330}, {720, 50}, "Loading…", 30, SceneBuilder::Pale);
    // What openNext captures must stay valid until the wait is over, as it is called from a later
    // frame.
    root.Add<LoadingProgress>(&bar, std::move(openNext));
    return scene;
}

} // namespace kerno
