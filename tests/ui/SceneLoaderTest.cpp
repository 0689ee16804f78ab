/*
 * Checks that JSON scene and prefab files become node trees, and that bad input is logged without
 * spoiling the rest. The fixture points the loader's shared asset root at a temporary directory;
 * its tests write their own files there, load them through LoadScene or Instantiate, then look
 * nodes up by path and search the captured log. The log gathers lines for a whole test, so the
 * order of loads and log checks matters. The last test does without the fixture and loads the real
 * files under assets.
 */
#include "ui/SceneLoader.h"

#include "tests/base/LogCapture.h"
#include "tests/base/TempDataDir.h"
#include "tests/ui/DuringWalk.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Scene.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kerno {
namespace {

class SceneLoaderTest : public ::testing::Test {
protected:
    TempDataDir dir;
    LogCapture log;
    void SetUp() override {
        std::filesystem::create_directories(dir.path / "scenes");
        std::filesystem::create_directories(dir.path / "prefabs");
        SceneLoader::SetAssetRoot(dir.path.string());
    }
    // The root is static state that outlives the fixture. Without this reset, a later test that
    // loads the shipped files would look in this test's temporary directory.
    void TearDown() override { SceneLoader::SetAssetRoot("assets"); }
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before the caller loads the file. The folder in the name must be one that SetUp made,
    // since ofstream creates no directories.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir.path / file) << text; }
};

TEST_F(SceneLoaderTest, ReadsTheTreeItsPartsAndTemplates) {
    Write("prefabs/Badge.json", R"({"name": "Badge", "size": [80, 80], "image": "ui/badge",
        "children": [{"name": "TXT", "text": {"text": "0", "size": 28}}]})");
    Write("scenes/Menu.json", R"({"name": "Menu", "children": [
        {"name": "Canvas", "size": [1920, 1080], "children": [
            {"name": "Play", "position": [0, -200], "size": [300, 90], "anchor": "top", "color": "#1C7358",
             "button": {}, "children": [{"name": "Text", "text": {"text": "<b>Play</b>", "align": "left"}}]},
            {"name": "NbMessages", "prefab": "Prefabs/Badge", "position": [100, 100, 2], "active": false},
            {"name": "Level", "size": [300, 40], "slider": {"min": 1, "max": 3, "value": 2, "wholeNumbers": true},
             "children": [{"name": "Fill", "size": [0, 40], "image": {"fill": "horizontal", "fillAmount": 0.5}}]},
            {"name": "Sound", "toggle": {"isOn": true}, "children": [{"name": "Checkmark", "active": false}]}
        ]}]})");
    Scene scene("Menu");
    ASSERT_TRUE(SceneLoader::LoadScene(scene, "Menu"));
    EXPECT_EQ(scene.Root().name, "Menu");
    Node* play = scene.Root().find_or_null("Canvas/Play");
    ASSERT_NE(play, nullptr);
    EXPECT_NE(play->button, nullptr);
    // A position of two numbers leaves z at 0.
    EXPECT_EQ(play->position, (Vec3{0, -200, 0}));
    EXPECT_EQ(play->anchor, (Vec2{0.5f, 1}));
    // The middle byte of the colour, 0x73 or 115, becomes 115 / 255, about 0.451.
    EXPECT_NEAR(play->color.g, 0x73 / 255.f, 1e-6);
    EXPECT_EQ(play->Child("Text")->text->align, HAlign::Left);
    Node* badge = scene.Root().find_or_null("Canvas/NbMessages");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->active);
    EXPECT_EQ(badge->size, (Vec2{80, 80})) << "the template's own fields";
    EXPECT_EQ(badge->position.z, 2) << "overridden by the scene";
    EXPECT_EQ(badge->find_or_null("TXT")->text->fontSize, 28);
    Node* level = scene.Root().find_or_null("Canvas/Level");
    EXPECT_FLOAT_EQ(level->slider->value, 2);
    // Value 2 lies halfway between min 1 and max 3, so the fill gets (2 - 1) / (3 - 1) of the
    // slider's 300 width, 150, in place of the 0 written in the file.
    EXPECT_FLOAT_EQ(level->Child("Fill")->size.x, 150) << "the slider lays out its fill";
    EXPECT_EQ(level->Child("Fill")->image->fillMethod, FillMethod::Horizontal);
    EXPECT_TRUE(scene.Root().find_or_null("Canvas/Sound/Checkmark")->active) << "the mark follows the toggle";
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(SceneLoaderTest, MissingOrBadElementsAreLoggedAndTheRestLoads) {
    // Four kinds of fault in one file: an unknown template, a value of the wrong type, an unknown
    // key and a number where an element belongs. Last comes after them all to show that loading
    // goes on to the end.
    Write("scenes/Game.json", R"({"children": [
        {"name": "Overlay", "prefab": "Prefabs/Nowhere", "position": [1, 2]},
        {"name": "Bad", "size": "big", "rotation": 45, "colour": "red"},
        7,
        {"name": "Last"}]})");
    Scene scene("Game");
    ASSERT_TRUE(SceneLoader::LoadScene(scene, "Game"));
    Node* overlay = scene.Root().find_or_null("Overlay");
    ASSERT_NE(overlay, nullptr) << "an empty element holds the missing template's place";
    // Fields written beside "prefab" are applied even though the template could not be found.
    EXPECT_EQ(overlay->position, (Vec3{1, 2, 0}));
    Node* bad = scene.Root().find_or_null("Bad");
    // The rejected size stays at 100 by 100 while the rotation written after it is still read: one
    // bad field does not cost the element its others.
    EXPECT_EQ(bad->size, (Vec2{100, 100}));
    EXPECT_FLOAT_EQ(bad->rotation, 45);
    EXPECT_NE(scene.Root().find_or_null("Last"), nullptr);
    EXPECT_TRUE(log.Contains("Prefabs/Nowhere"));
    EXPECT_TRUE(log.Contains("/Bad size"));
    EXPECT_TRUE(log.Contains("/Bad colour"));
    EXPECT_TRUE(log.Contains("not an object"));
}

TEST_F(SceneLoaderTest, MissingOrBrokenFilesChangeNothing) {
    Write("scenes/Broken.json", R"({"children": [)");
    Scene scene("X");
    // Present before the failed loads, so a loader that cleared or partly filled the root before
    // it gave up would show in the child count.
    scene.Root().CreateChild("Kept");
    EXPECT_FALSE(SceneLoader::LoadScene(scene, "Nowhere"));
    EXPECT_FALSE(SceneLoader::LoadScene(scene, "Broken"));
    EXPECT_EQ(scene.Root().Children().size(), 1u);
    EXPECT_EQ(SceneLoader::Instantiate("Prefabs/Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains("missing scene file"));
    EXPECT_TRUE(log.Contains("not valid JSON"));
}

// Elements nested n deep under the top: {"children":[{"children":[ ... ]}]}.
std::string Nested(int n) {
    std::string text = "{}";
    // Each round adds one object and one array, two levels, around the innermost object: n rounds
    // give 2n + 1 levels.
    for (int i = 0; i < n; ++i) text = R"({"name":"E","children":[)" + text + "]}";
    return text;
}

TEST_F(SceneLoaderTest, FilesNestedBeyondTheBoundAreRefusedAndLogged) {
    Write("scenes/Deep.json", Nested(31)); // 63 levels of JSON
    Write("scenes/Deeper.json", Nested(3000));
    // 32 rounds give 65 levels, just over the bound of 64, as the 63 of Deep.json are just under
    // it.
    Write("prefabs/Deeper.json", Nested(32));
    Scene scene("X");
    ASSERT_TRUE(SceneLoader::LoadScene(scene, "Deep"));
    EXPECT_NE(scene.Root().FindRecursiveOrNull("E"), nullptr);
    // Has to come before the refused files are loaded, as their lines would stay in the same log.
    EXPECT_FALSE(log.Contains("levels deep"));

    Scene other("Y");
    other.Root().CreateChild("Kept");
    EXPECT_FALSE(SceneLoader::LoadScene(other, "Deeper"));
    EXPECT_EQ(other.Root().Children().size(), 1u);
    EXPECT_EQ(SceneLoader::Instantiate("Prefabs/Deeper"), nullptr);
    // Both refused files are called Deeper.json, so the level count tells them apart: 2 * 3000 + 1
    // for the scene, 2 * 32 + 1 for the prefab.
    EXPECT_TRUE(log.Contains("Deeper.json: nested 6001 levels deep, more than 64: refused"));
    EXPECT_TRUE(log.Contains("Deeper.json: nested 65 levels deep, more than 64: refused"));
}

TEST_F(SceneLoaderTest, EachInstanceIsAFreshCopyAndATemplateCannotHoldItself) {
    Write("prefabs/OverlayText1.json", R"({"name": "OverlayText1", "position": [0, 300],
        "children": [{"name": "Text", "text": "x"}]})");
    Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
    auto a = SceneLoader::Instantiate("Prefabs/OverlayText1");
    ASSERT_NE(a, nullptr);
    // Changed before the second copy is made: if instances shared nodes with a kept template, b
    // would show these values. The names with and without "Prefabs/" lead to the same file.
    a->find_or_null("Text")->text->text = "changed";
    a->position.y = 0;
    auto b = SceneLoader::Instantiate("OverlayText1");
    EXPECT_EQ(b->find_or_null("Text")->text->text, "x");
    EXPECT_FLOAT_EQ(b->position.y, 300);
    auto loop = SceneLoader::Instantiate("Loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(log.Contains("contains itself"));
}

TEST_F(SceneLoaderTest, ATemplateFirstReadDuringAFrameIsWholeAtOnce) {
    using Names = std::vector<std::string>;
    Write("prefabs/Panel.json", R"({"name": "Panel", "children": [
        {"name": "Title", "children": [{"name": "Text", "text": "x"}]}, {"name": "Close"}]})");
    Scene scene("Game");
    Node* host = scene.Root().CreateChild("Host");
    // The callback runs inside scene.Update, while the tree is being walked. Trees built there are
    // not yet part of the scene, so their children must be listed at once, unlike those added to
    // the walked node.
    host->Add<DuringWalk>([](Node& n) {
        auto tree = SceneLoader::FromJson(R"({"children": [{"name": "A"}, {"name": "B"}]})", "inline");
        EXPECT_EQ(ChildNames(*tree), (Names{"A", "B"}));
        auto copy = SceneLoader::Instantiate("Panel");
        EXPECT_EQ(ChildNames(*copy), (Names{"Title", "Close"}));
        EXPECT_EQ(ChildNames(*copy->Child("Title")), Names{"Text"});
        // AddChild takes over the tree, which leaves copy empty; from here on the node is reached
        // through the returned pointer.
        Node* attached = n.AddChild(std::move(copy));
        EXPECT_TRUE(n.Children().empty()) << "attaching to the walked tree waits for the walk's end";
        EXPECT_EQ(n.Child("Panel"), attached) << "lookups see it meanwhile";
    });
    scene.Update(0);
    // Also proves that the callback ran, since Host would otherwise have no child.
    ASSERT_EQ(host->Children().size(), 1u);
    EXPECT_EQ(ChildNames(*host->Children()[0]), (Names{"Title", "Close"}));
    auto later = SceneLoader::Instantiate("Panel");
    EXPECT_EQ(ChildNames(*later), (Names{"Title", "Close"})) << "the kept template is whole";
    EXPECT_EQ(ChildNames(*later->Child("Title")), Names{"Text"});
}

// The paths are relative, so this has to run from the directory that holds assets. Every scene
// file gets a fresh Scene, and one logged line from any file is enough to fail the check at the
// end.
TEST(ShippedScenesTest, EveryShippedFileLoadsWithoutComplaint) {
    LogCapture log;
    for (auto& entry : std::filesystem::directory_iterator("assets/scenes")) {
        Scene scene("Check");
        EXPECT_TRUE(SceneLoader::LoadScene(scene, entry.path().stem().string())) << entry.path();
    }
    for (auto& entry : std::filesystem::directory_iterator("assets/prefabs"))
        EXPECT_NE(SceneLoader::Instantiate(entry.path().stem().string()), nullptr) << entry.path();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

} // namespace
} // namespace kerno
