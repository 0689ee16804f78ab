/*
 * Builds a "Menu" scene with a fixed layout: background, title, a row of four game tiles and a
 * note. The tiles carry real buttons, but a click only writes a log line and no scene is opened.
 */
#include "app/PlaceholderMenu.h"

#include "app/SceneBuilder.h"
#include "base/Log.h"
#include "ui/Button.h"

namespace kerno {

std::unique_ptr<Scene> PlaceholderMenu::Make(const SceneBuilder& art) {
    auto scene = std::make_unique<Scene>("Menu");
    Node& root = scene->Root();
    art.Background(root);
    SceneBuilder::Label(root, "Title", {0, 360}, {1200, 150}, "KERNO", 130, SceneBuilder::Gold, true);
    SceneBuilder::Label(root, "Subtitle", {0, 270}, {1400, 60}, "Choose a game", 44, SceneBuilder::Pale);

    const struct {
        const char* name;
        const char* suit;
        Color tint;
    } games[] = {{"400", "♠", {0.12f, 0.45f, 0.35f, 1}},
                 {"Tarneeb", "♥", {0.55f, 0.16f, 0.18f, 1}},
                 {"Leekha", "♦", {0.16f, 0.27f, 0.52f, 1}},
                 {"UNO", "★", {0.62f, 0.42f, 0.08f, 1}}};
    // The tile centres fall at x = -600, -200, 200 and 600, symmetrical about the middle. At a
    // width of 340 this leaves gaps of 60.
    for (int i = 0; i < 4; ++i) {
        Node& tile = SceneBuilder::Panel(root, games[i].name, {(float(i) - 1.5f) * 400, 20}, {340, 300},
                                         games[i].tint, 28);
        // The labels are children of the tile, so the same positions serve all four.
        SceneBuilder::Label(tile, "Suit", {0, 50}, {300, 140}, games[i].suit, 120, {1, 1, 1, 0.9f});
        SceneBuilder::Label(tile, "Name", {0, -90}, {320, 70}, games[i].name, 54, {1, 1, 1, 1}, true);
        tile.button = std::make_unique<Button>();
        // The handler keeps its own copy of the name, because `games` is a local array that is
        // gone by the time of a click.
        std::string name = games[i].name;
        tile.button->onClick = [name] { Log::w("Menu: " + name + " is not playable yet", 4); };
    }
    SceneBuilder::Label(root, "Note", {0, -330}, {1600, 50},
                        "Single games against three robots open here once the table is in place.", 32,
                        SceneBuilder::Pale);
    return scene;
}

} // namespace kerno
