/*
 * Draws small scenes into a FakeRenderer, which records each call instead of painting, and checks
 * the order, place, colour and picture part of what was recorded. Scenes use world units with y
 * up, while the recorded quads are in screen units with y down and a centre of (960, 540), so the
 * expected numbers are written as offsets from that centre. The last tests leave the scene out and
 * ask TextLayout directly, with an estimated letter width in place of a renderer's measure.
 */
#include "tests/ui/FakeRenderer.h"
#include "ui/Image.h"
#include "ui/Scene.h"
#include "ui/Text.h"
#include "ui/TextLayout.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// Gives the node an image, so it leaves a call of its own in the record; a bare node with neither
// image nor text would not show up there.
Node* Panel(Node* parent, const std::string& name, Vec3 at, Vec2 size, const std::string& sprite = "") {
    Node* n = parent->CreateChild(name);
    n->position = at;
    n->size = size;
    n->image = std::make_unique<Image>();
    n->image->sprite = sprite;
    return n;
}

class SceneDrawerTest : public ::testing::Test {
protected:
    Scene scene{"Test"};
    // Its calls pile up over drawings, so a test that draws more than once uses a further renderer
    // or clears the list.
    FakeRenderer r;
};

TEST_F(SceneDrawerTest, ParentsFirstThenChildrenInOrderSkippingInactive) {
    Node* a = Panel(&scene.Root(), "A", {}, {10, 10}, "a");
    Panel(a, "A1", {}, {10, 10}, "a1");
    Panel(&scene.Root(), "B", {}, {10, 10}, "b")->active = false;
    Panel(&scene.Root(), "C", {}, {10, 10}, "c");
    Panel(&scene.Root(), "D", {}, {10, 10}); // no picture: a plain rect
    scene.Draw(r);
    std::vector<std::string> order;
    for (auto& c : r.calls) order.push_back(c.kind + ":" + c.what);
    // A1 comes before C: a node's whole branch is drawn before its next sibling, which puts later
    // siblings on top.
    EXPECT_EQ(order, (std::vector<std::string>{"image:a", "image:a1", "image:c", "rect:"}));
}

TEST_F(SceneDrawerTest, PlacesTurnedScaledAndMirroredNodesOnTheScreen) {
    Node* seat = Panel(&scene.Root(), "Seat", {300, 200, 0}, {100, 50}, "seat");
    seat->rotation = 90; // counter-clockwise in the world
    seat->scale = {2, 1};
    Node* card = Panel(seat, "Card", {50, 0, 0}, {20, 30}, "card");
    card->mirror = true;
    scene.Draw(r);
    auto& s = r.calls[0].quad;
    EXPECT_FLOAT_EQ(s.cx, 960 + 300);
    EXPECT_FLOAT_EQ(s.cy, 540 - 200);
    // The size along the node's own axes, 100 × 2, and not the box around the turned node.
    EXPECT_FLOAT_EQ(s.w, 200);
    EXPECT_FLOAT_EQ(s.h, 50);
    EXPECT_NEAR(s.angle, -90, 1e-4) << "screen angles turn clockwise";
    EXPECT_FALSE(s.flipX);
    auto& c = r.calls[1].quad;
    EXPECT_NEAR(c.cx, 1260, 1e-3); // 50 × 2 along the seat's x, which points up on the screen
    // The card stands 100 above the seat, at world y 300, which is 240 on the screen.
    EXPECT_NEAR(c.cy, 340 - 100, 1e-3);
    // The seat's scale reaches the card, 20 × 2, but the mirroring stays with the node that has
    // it, so the seat is not flipped.
    EXPECT_FLOAT_EQ(c.w, 40);
    EXPECT_TRUE(c.flipX);
    EXPECT_NEAR(c.angle, -90, 1e-4);
}

TEST_F(SceneDrawerTest, OpacityMultipliesDownTheTreeAndTintsStayOwn) {
    Node* panel = Panel(&scene.Root(), "Panel", {}, {10, 10}, "p");
    panel->opacity = 0.5f;
    panel->color = {1, 0, 0, 1};
    Node* child = Panel(panel, "Child", {}, {10, 10}, "c");
    child->opacity = 0.5f;
    child->color = {1, 1, 1, 0.8f};
    Panel(panel, "Gone", {}, {10, 10}, "g")->opacity = 0;
    scene.Draw(r);
    // Gone has opacity 0 and is not drawn at all, so there are two calls and not three.
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].color, (Color{1, 0, 0, 0.5f}));
    // The alpha is 0.8 × 0.5 × 0.5 = 0.2: its own colour's alpha, its own opacity and the panel's.
    // The panel's red does not reach the child.
    EXPECT_EQ(r.calls[1].color, (Color{1, 1, 1, 0.2f}));
}

TEST_F(SceneDrawerTest, LinearFillsCropTheRectAndThePicture) {
    struct Case {
        FillMethod method;
        int origin;
        float cx, cy, w, h; // screen quad
        Rect uv;
    };
    // A quarter of a 200 × 100 bar. Filled from the left, it is 50 wide with its centre at -100 +
    // 25 = -75. Origin 1 starts from the right or the top. The picture's v counts from its top, so
    // a fill from the bottom shows the part from 0.75 on. The picture is cropped along with the
    // rectangle, not squeezed into it.
    const std::vector<Case> cases{
        {FillMethod::Horizontal, 0, 960 - 75, 540, 50, 100, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal, 1, 960 + 75, 540, 50, 100, {0.75f, 0, 0.25f, 1}},
        {FillMethod::Vertical, 0, 960, 540 + 37.5f, 200, 25, {0, 0.75f, 1, 0.25f}},
        {FillMethod::Vertical, 1, 960, 540 - 37.5f, 200, 25, {0, 0, 1, 0.25f}},
    };
    for (auto& c : cases) {
        // A scene and renderer for each case, so the bar's call is the only one recorded.
        Scene s("Fill");
        Node* bar = Panel(&s.Root(), "Bar", {0, 0, 0}, {200, 100}, "bar");
        bar->image->fillMethod = c.method;
        bar->image->fillOrigin = c.origin;
        bar->image->fillAmount = 0.25f;
        FakeRenderer fr;
        s.Draw(fr);
        ASSERT_EQ(fr.calls.size(), 1u);
        auto& q = fr.calls[0].quad;
        EXPECT_FLOAT_EQ(q.cx, c.cx);
        EXPECT_FLOAT_EQ(q.cy, c.cy);
        EXPECT_FLOAT_EQ(q.w, c.w);
        EXPECT_FLOAT_EQ(q.h, c.h);
        EXPECT_EQ(fr.calls[0].uv, c.uv);
    }
}

TEST_F(SceneDrawerTest, ScrollViewsClipTheirChildren) {
    Node* view = Panel(&scene.Root(), "View", {0, 0, 0}, {400, 300}, "v");
    view->clipChildren = true;
    Panel(view, "Item", {0, 0, 0}, {400, 100}, "i");
    scene.Draw(r);
    std::vector<std::string> kinds;
    for (auto& c : r.calls) kinds.push_back(c.kind);
    // The view's own picture is drawn before the clip begins, so only its children are cut. Each
    // clip needs its unclip, or whatever is drawn next would be cut too.
    EXPECT_EQ(kinds, (std::vector<std::string>{"image", "clip", "image", "unclip"}));
    EXPECT_FLOAT_EQ(r.calls[1].quad.cx, 760); // the clip rect's left edge
    EXPECT_FLOAT_EQ(r.calls[1].quad.w, 400);
}

TEST_F(SceneDrawerTest, RichTextRunsTakeTheirTagsLook) {
    Node* label = scene.Root().CreateChild("Label");
    label->size = {1000, 100};
    label->color = {1, 1, 1, 1};
    label->text = std::make_unique<Text>();
    label->text->fontSize = 20;
    label->text->text = "A <color=red>bc</color> <size=40>D</size><color=#00FF0080></color>";
    scene.Draw(r);
    auto texts = r.Of("text");
    // The empty colour pair at the end makes no run, and the space between the tags is a run of
    // its own.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].what, "A ");
    EXPECT_EQ(texts[1].what, "bc");
    EXPECT_EQ(texts[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(texts[2].what, " ");
    EXPECT_EQ(texts[3].what, "D");
    EXPECT_FLOAT_EQ(texts[3].pixelSize, 40);
    // Centred as one line 20 + 20 + 10 + 20 = 70 wide; runs follow each other.
    EXPECT_FLOAT_EQ(texts[0].quad.cx - texts[0].quad.w / 2, 960 - 35);
    // The line starts at 960 - 35, and "A " takes 20 of it.
    EXPECT_FLOAT_EQ(texts[1].quad.cx - texts[1].quad.w / 2, 960 - 15);
    EXPECT_FLOAT_EQ(texts[3].quad.cy + texts[3].quad.h / 2, texts[0].quad.cy + texts[0].quad.h / 2)
        << "runs of one line share their bottom";

    // The layout kept from the last drawing follows every change.
    label->text->text = "A";
    label->size.x = 10; // too narrow for "A B": wraps
    FakeRenderer again;
    scene.Draw(again);
    ASSERT_EQ(again.Of("text").size(), 1u);
    EXPECT_EQ(again.Of("text")[0].what, "A");
    label->text->text = "A B";
    // Clearing the list keeps the same renderer, so a layout kept by renderer and width alone
    // would still show the old text here.
    again.calls.clear();
    scene.Draw(again); // same backend, same width: only the text changed
    // "A B" does not fit into 10 units, so each letter gets a line and a run of its own.
    EXPECT_EQ(again.Of("text").size(), 2u);
}

TEST_F(SceneDrawerTest, LeftAlignedRightToLeftParagraphsStartAtTheRight) {
    Node* label = scene.Root().CreateChild("Label");
    label->size = {1000, 100};
    label->text = std::make_unique<Text>();
    label->text->fontSize = 20; // the fake measure: 10 units per byte
    label->text->align = HAlign::Left;
    // Arabic letters take two bytes each in UTF-8. The second text is 6 + 1 + 6 = 13 bytes, so 130
    // wide, and the third 6 + 1 + 2 = 9 bytes, so 90. Both end at the box's right edge, which puts
    // their left at 1000 less that width.
    const struct {
        const char* text;
        float left; // of the line, from the box's left edge at 960 - 500
    } cases[] = {
        {"abc def", 0},
        {"\u0628\u0628\u0628 \u0627\u0627\u0627", 1000 - 130},
        {"\u0628\u0628\u0628 ab", 1000 - 90}, // mostly Arabic
    };
    for (const auto& c : cases) {
        label->text->text = c.text;
        FakeRenderer drawn;
        scene.Draw(drawn);
        auto texts = drawn.Of("text");
        ASSERT_EQ(texts.size(), 1u) << c.text;
        EXPECT_FLOAT_EQ(texts[0].quad.cx - texts[0].quad.w / 2, 460 + c.left) << c.text;
    }
}

// Joins the runs of each line, so a test can compare lines without caring where the tags split
// them.
std::vector<std::string> Lines(const TextLayout& l) {
    std::vector<std::string> out;
    for (auto& line : l.lines) {
        std::string s;
        for (auto& run : line.runs) s += run.text;
        out.push_back(s);
    }
    return out;
}

TEST(TextLayoutTest, WrapsAtSpacesAndMeasuresPreferredSizes) {
    Text t;
    t.fontSize = 20; // the estimate: 11 units per code point
    t.text = "one two three\nfour";
    TextLayout l = TextLayout::Make(t, 100, TextLayout::Estimate);
    // "one two" is 7 × 11 = 77 and fits into 100; with " three" it would be 143. The line break in
    // the text always starts a new line.
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"one two", "three", "four"}));
    EXPECT_FLOAT_EQ(l.lines[0].width, 77) << "the space at the break takes no room";
    // The preferred width is that of the longest line before any wrapping, here the 13 characters
    // of "one two three".
    EXPECT_FLOAT_EQ(t.PreferredWidth(), 13 * 11);
    EXPECT_FLOAT_EQ(t.PreferredHeight(100), 3 * 24);
    t.text = "a <b>bold</b> <bogus> <size=x>";
    // A width of 0 means no wrapping.
    l = TextLayout::Make(t, 0, TextLayout::Estimate);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"a bold <bogus> <size=x>"}))
        << "unknown tags are shown as typed";
    EXPECT_TRUE(l.lines[0].runs[1].bold);
    t.text = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"; // five Arabic letters, ten bytes
    // Counted in code points; counting bytes would double the width.
    EXPECT_FLOAT_EQ(t.PreferredWidth(), 5 * 11);
}

TEST(TextLayoutTest, ArabicInDisplayOrderWrapsFromItsRightEnd) {
    Text t;
    t.fontSize = 20;
    // Display order: the first word read is the rightmost.
    t.text = "\u062C\u062C\u062C \u0628\u0628\u0628 \u0627\u0627\u0627";
    // Two words take 77 of the 80 units. The reader starts at the right, so the two rightmost
    // words make the first line and the leftmost goes to the second.
    EXPECT_EQ(Lines(TextLayout::Make(t, 80, TextLayout::Estimate)),
              (std::vector<std::string>{"\u0628\u0628\u0628 \u0627\u0627\u0627", "\u062C\u062C\u062C"}));
    // Latin text of the same widths breaks from its left end.
    t.text = "abc def ghi";
    EXPECT_EQ(Lines(TextLayout::Make(t, 80, TextLayout::Estimate)),
              (std::vector<std::string>{"abc def", "ghi"}));
}

} // namespace
} // namespace kerno
