/*
 * Builds a picture of a card table by hand from plain nodes, plays an announcement and floating
 * effects over it, draws a single frame in software and looks for gold pixels where the texts
 * should be. Positions are in 1920 by 1080 units with the origin in the middle and y pointing up,
 * while pixels count from the top left, so the probe converts between them. The order matters: the
 * canvas and active renderer come first, then the view size, the nodes, the effects, the elapsed
 * time and at last the drawing.
 */
#include "platform/soft/SoftCanvas.h"
#include "table/Backgrounds.h"
#include "table/DataManager2.h"
#include "table/FloatingText.h"
#include "table/Overlay.h"
#include "table/PrefsStore.h"
#include "table/Timer.h"
#include "tests/table/MemoryStore.h"
#include "tests/table/SceneFixture.h"
#include "ui/Image.h"
#include "ui/Renderer.h"
#include "ui/Text.h"

#include <cstdlib>
#include <filesystem>

namespace kerno {
namespace {

// A table in play with an announcement and floating texts over it, drawn by the software renderer.
// With KERNO_SCREENSHOT_DIR set the picture is written there at full size.
class ScreenshotTest : public SceneFixture {
protected:
    // Gold is also what the pixel probe searches for, so a new value must still pass its limits.
    // Pale must not pass them, and its red of 0.86 stays below 0.9.
    static constexpr Color Gold{1.0f, 0.82f, 0.35f, 1}, Pale{0.86f, 0.93f, 0.89f, 1};

    // Returns the new node so that callers can rotate it or hang children on it; positions are
    // relative to the parent. A radius of half the side makes a disc, as with the 90 by 90 avatar
    // and its radius of 45.
    static Node& Panel(Node& parent, const std::string& name, Vec2 at, Vec2 size, Color color,
                       float radius = 0, std::string sprite = "") {
        Node* n = parent.CreateChild(name);
        n->position = {at.x, at.y, 0};
        n->size = size;
        n->color = color;
        n->image = std::make_unique<Image>();
        n->image->sprite = std::move(sprite);
        n->image->cornerRadius = radius;
        return *n;
    }
    static Node& Label(Node& parent, const std::string& name, Vec2 at, Vec2 size, const std::string& text,
                       float fontSize, Color color, bool bold = false) {
        Node* n = parent.CreateChild(name);
        n->position = {at.x, at.y, 0};
        n->size = size;
        n->color = color;
        n->text = std::make_unique<Text>();
        n->text->text = text;
        n->text->fontSize = fontSize;
        n->text->bold = bold;
        return *n;
    }

    // Preferences are switched to the in-memory store before any component is added, so the
    // components don't work on the shared one.
    void BuildTable() {
        DataManager2::SetStore(store);
        Node& felt = Panel(*canvas, "Background", {0, 0}, scene.ViewSize(), {1, 1, 1, 1});
        felt.Add<Backgrounds>()->BackGroundSprites = {"backgrounds/Background1", "backgrounds/Background2"};
        // The trick in the middle.
        const struct {
            const char* card;
            Vec2 at;
            float angle;
        } trick[] = {{"cards/1C", {0, -120}, 4},
                     {"cards/RC", {-150, 10}, -8},
                     {"cards/10C", {0, 130}, 10},
                     {"cards/VC", {150, 0}, -3}};
        // Each shadow is added just before its card, 6 to the right and 8 down, so that it falls
        // on the cards laid earlier but not on its own.
        for (auto& t : trick) {
            Panel(*canvas, "Shadow", {t.at.x + 6, t.at.y - 8}, {180, 240}, {0, 0, 0, 0.3f}, 14).rotation =
                t.angle;
            Panel(*canvas, t.card, t.at, {180, 240}, {1, 1, 1, 1}, 0, t.card).rotation = t.angle;
        }
        // The score panel, top left.
        Node& score = Panel(*canvas, "ScoresPanel", {-700, 420}, {420, 150}, {0.03f, 0.13f, 0.08f, 1}, 24);
        Label(score, "Us", {-100, 30}, {180, 50}, "Nous", 32, Pale);
        Label(score, "Them", {100, 30}, {180, 50}, "Eux", 32, Pale);
        Label(score, "UsScore", {-100, -30}, {180, 60}, "24", 52, Gold, true);
        Label(score, "ThemScore", {100, -30}, {180, 60}, "17", 52, Gold, true);
        // The player's seat with its turn timer.
        Node& seat = Panel(*canvas, "Seat4", {0, -430}, {520, 110}, {0.03f, 0.13f, 0.08f, 1}, 55);
        Panel(seat, "Avatar", {-205, 0}, {90, 90}, Gold, 45);
        Label(seat, "Initial", {-205, 0}, {90, 90}, "S", 48, {0.05f, 0.2f, 0.12f, 1}, true);
        Label(seat, "NickName", {40, 22}, {360, 44}, "Samir", 34, Pale, true);
        Node& timer = Panel(seat, "Timer", {40, -22}, {360, 16}, {0.01f, 0.06f, 0.04f, 1}, 8);
        Node& level = Panel(timer, "TimerLevel", {0, 0}, {360, 16}, Timer::Green, 8);
        // Held by the middle of its left edge, the bar keeps that end in place when its width
        // changes.
        level.anchor = level.pivot = {0, 0.5f};
        timer.Add<Timer>()->SetTimerOn(7);
    }

    // Samples a square, not a circle, every 4 units. At 960 by 540 the scale is 0.5, so the point
    // (0, 300) becomes pixel (480, 270 - 150 = 120). The colour limits are loose enough for text
    // edges blended with the background, and one hit is sufficient.
    bool HasGoldNear(Vec2 at, float radius) const {
        Vec2 scale{float(width) / 1920, float(height) / 1080};
        for (float dy = -radius; dy <= radius; dy += 4)
            for (float dx = -radius; dx <= radius; dx += 4) {
                Color c = soft->PixelAt(int(width / 2 + (at.x + dx) * scale.x),
                                        int(height / 2 - (at.y + dy) * scale.y));
                if (c.r > 0.9f && c.g > 0.7f && c.b < 0.5f) return true;
            }
        return false;
    }

    // The static store setting points at a member of this fixture. The destructor body runs before
    // members are destroyed, so the setting is put back while the member still exists.
    ~ScreenshotTest() override { DataManager2::SetStore(PrefsStore::Shared()); }

    MemoryStore store;
    int width = 960, height = 540;
    // Declared before soft, which is built with it, and therefore destroyed after it.
    FontLibrary fonts;
    std::unique_ptr<SoftCanvas> soft;
};

TEST_F(ScreenshotTest, AnnouncementAndFloatingTextsOverTheTable) {
    const char* dir = std::getenv("KERNO_SCREENSHOT_DIR");
    // Both sizes are 16:9, so the same checks hold for the small picture and the full one.
    if (dir) width = 1920, height = 1080;
    ASSERT_TRUE(fonts.Open());
    soft = std::make_unique<SoftCanvas>(width, height, fonts, "assets/images");
    ASSERT_TRUE(soft->IsValid());
    // The active renderer is a static pointer into soft; it is cleared again after drawing, before
    // soft goes away.
    Renderer::SetActive(&soft->Draw());
    // The fixture sized its canvas before this renderer existed, so the view size and then the
    // canvas are set again.
    scene.SetViewSize(soft->Draw().ViewSize());
    canvas->size = scene.ViewSize();
    BuildTable();
    Overlay* overlay = scene.Root().Add<Overlay>();
    auto* floating = canvas->Add<FloatingText>();
    floating->textColor = Gold;
    // A step of zero seconds gives the new components a first update without using up any effect
    // time.
    scene.Update(0);

    Overlay::Show("Atout ♥  ·  contrat 11", 6, 1, 2, 40, 4, 420, true, 0, 150);
    overlay->FlottingText("+10", 6, {0, 0, 0}, {-700, 420, 0}, 44, 2);
    overlay->FlottingText("+3", 1, {150, 0, 0}, {-600, 420, 0}, 40, 3);
    // Lives on the stack until the test ends, so the pointer handed to the overlay stays valid
    // through all the steps and the drawing.
    Node emoji("Emoji");
    emoji.size = {110, 110};
    emoji.image = std::make_unique<Image>();
    emoji.image->sprite = "emoji/Emoji3";
    overlay->FlottingGO(&emoji, nullptr, 33, {-40, -400, 0}, {-820, 60, 0}, 3);
    floating->Show("Bravo, pli gagné !", {600, -360, 0}, {0, 0, 0});
    // 72 steps of 1/60 s. The checks below depend on this moment: by then the floating text has
    // risen from y -360 to about -125, and the announcement is still showing.
    Run(1.2, 1.0 / 60);

    soft->Draw().BeginFrame({0, 0, 0, 1});
    scene.Draw(soft->Draw());
    Renderer::SetActive(nullptr);
    EXPECT_TRUE(HasGoldNear({0, 300}, 40)) << "the announcement's text";
    EXPECT_TRUE(HasGoldNear({600, -125}, 60)) << "the floating text";
    EXPECT_FALSE(HasGoldNear({600, -360}, 30)) << "it has left its start";
    if (dir) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(soft->SavePng(std::filesystem::path(dir) / "overlay-floating-text.png"));
    }
}

} // namespace
} // namespace kerno
