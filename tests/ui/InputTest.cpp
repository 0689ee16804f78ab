/*
 * Drives a Scene with made-up pointer, wheel, key and text input and checks what its nodes report
 * back. The tests build a small tree of boxes, hang a widget or handlers on some of them, feed
 * events in at screen points and compare the recorded strings, counters or positions. Time passes
 * only through scene.Update, so double presses and gliding are exact and no test waits on a real
 * clock. The second fixture adds a text field that already has the focus. Node pointers here are
 * plain; the scene's tree owns the nodes, so they hold only while the scene lives.
 */
#include "tests/ui/FakeRenderer.h"
#include "ui/Button.h"
#include "ui/Clipboard.h"
#include "ui/InputField.h"
#include "ui/Scene.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/ToggleGroup.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// Screen points: the view is 1920 × 1080 with the world origin at (960, 540), y down.
Vec2 Screen(float worldX, float worldY) {
    // Tests think in world units with y up, and this turns y over: Screen(0, 100) is (960, 440).
    return {960 + worldX, 540 - worldY};
}

// The parent owns the new node. Later siblings lie in front of earlier ones, so the order of Box
// calls decides which of two overlapping boxes gets a press.
Node* Box(Node* parent, const std::string& name, Vec3 at, Vec2 size) {
    Node* n = parent->CreateChild(name);
    n->position = at;
    n->size = size;
    return n;
}

class InputTest : public ::testing::Test {
protected:
    Scene scene{"Test"};
    // Bound to the scene's root when the fixture is built, so scene has to stay declared above it.
    Node& root = scene.Root();
    std::vector<std::string> events;

    // Records each pointer event as "name event" in the shared list, so one comparison checks both
    // the receiver and the order. The lambdas hold this and the node as raw pointers and read the
    // name when the event arrives. It returns the node, so a call can wrap Box.
    Node* Handled(Node* n) {
        n->onPointerDown = [this, n](const PointerEvent& e) {
            // Only a count of exactly 2 is written as double; other counts read as a plain down.
            events.push_back(n->name + (e.pressCount == 2 ? " double" : " down"));
        };
        n->onDrag = [this, n](const PointerEvent&) { events.push_back(n->name + " drag"); };
        n->onPointerUp = [this, n](const PointerEvent&) { events.push_back(n->name + " up"); };
        n->onPointerEnter = [this, n](const PointerEvent&) { events.push_back(n->name + " enter"); };
        n->onPointerLeave = [this, n](const PointerEvent&) { events.push_back(n->name + " leave"); };
        return n;
    }
    // Press and release at one point with no Update between, so a click takes no scene time.
    void Click(Vec2 p) {
        scene.PointerDown(p);
        scene.PointerUp(p);
    }
};

TEST_F(InputTest, PressGoesToTheFrontMostActiveElementUnderThePointer) {
    Node* back = Handled(Box(&root, "Back", {0, 0, 0}, {400, 400}));
    Handled(Box(&root, "Front", {100, 0, 0}, {200, 200}));
    Node* hidden = Handled(Box(&root, "Hidden", {-100, 0, 0}, {200, 200}));
    hidden->active = false;
    // A zero scale cannot be divided out when a point is brought into the node's own space. The
    // node must simply take no press, and the expected list has none for it.
    Handled(Box(&root, "Shrunk", {0, 0, 0}, {200, 200}))->scale = {0, 0};
    Node* turned = Handled(Box(back, "Turned", {0, 150, 0}, {100, 20}));
    turned->rotation = 90; // now 20 wide and 100 high, centred at (0, 150)

    scene.PointerDown(Screen(150, 0));  // Front over Back
    scene.PointerDown(Screen(-150, 0)); // Hidden is skipped
    // Turned reaches from y 100 to 200 once rotated, but only from 140 to 160 before, so y 190
    // tells the two apart. In the same way x 45 below is inside the unturned width of 100 and
    // outside the turned 20.
    scene.PointerDown(Screen(5, 190));  // inside Turned only after its turn
    scene.PointerDown(Screen(45, 150)); // outside Turned after its turn
    scene.PointerDown(Screen(500, 0));  // nothing
    std::vector<std::string> downs;
    // The moving pointer also records enter and leave, which this test is not about.
    for (auto& e : events)
        if (e.ends_with("down")) downs.push_back(e);
    EXPECT_EQ(downs, (std::vector<std::string>{"Front down", "Back down", "Turned down", "Back down"}));
}

TEST_F(InputTest, PressDragReleaseAndDoublePress) {
    Handled(Box(&root, "Card", {0, 0, 0}, {150, 200}));
    scene.PointerDown(Screen(0, 0));
    // A move of 3 units adds no event, so the two drags expected come from the moves to 20 and 40.
    // The enter comes from the press itself, as no move went before it.
    scene.PointerMove(Screen(0, 3)); // under the drag threshold
    scene.PointerMove(Screen(0, 20));
    scene.PointerMove(Screen(0, 40));
    scene.PointerUp(Screen(0, 40));
    EXPECT_EQ(events,
              (std::vector<std::string>{"Card enter", "Card down", "Card drag", "Card drag", "Card up"}));

    events.clear();
    // Puts the earlier press too far back to pair with the next one.
    scene.Update(0.5);
    Click(Screen(0, 0));
    scene.Update(0.3);
    Click(Screen(0, 0)); // 0.3 s later: a double press
    scene.Update(0.1);
    Click(Screen(0, 0)); // a double press is not the first of another
    // 0.31 s is just past the limit while 0.3 s above still paired, so together they pin the
    // longest gap of a double press. No second enter is expected, because the pointer never left
    // the card.
    scene.Update(0.31);
    Click(Screen(0, 0));
    scene.Update(0.31);
    Click(Screen(0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"Card down", "Card up", "Card double", "Card up", "Card down",
                                                "Card up", "Card down", "Card up", "Card down", "Card up"}));
}

TEST_F(InputTest, EnterAndLeaveFollowThePointer) {
    Handled(Box(&root, "A", {-200, 0, 0}, {100, 100}));
    Handled(Box(&root, "B", {200, 0, 0}, {100, 100}));
    scene.PointerMove(Screen(-200, 0));
    // Moving about inside A adds nothing. When the pointer then jumps to B, A's leave comes before
    // B's enter.
    scene.PointerMove(Screen(-190, 0));
    scene.PointerMove(Screen(200, 0));
    scene.PointerMove(Screen(0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A leave", "B enter", "B leave"}));
}

TEST_F(InputTest, ButtonClicksOnlyWhenReleasedOnItAndUsable) {
    Node* b = Box(&root, "Play", {0, 0, 0}, {200, 100});
    b->button = std::make_unique<Button>();
    int clicks = 0;
    b->button->onClick = [&] { ++clicks; };
    // The label covers the whole button and lies in front of it, so the press meets the label
    // first and has to be passed up to the button.
    Node* label = Box(b, "Text", {0, 0, 0}, {200, 100});
    label->text = std::make_unique<Text>();
    Click(Screen(0, 0)); // through its label
    scene.PointerDown(Screen(0, 0));
    // x 300 is outside the button, whose half width is 100, so this release must not count.
    scene.PointerUp(Screen(300, 0));
    scene.PointerDown(Screen(0, 0));
    // A cancel ends the press without a click: the release after it does nothing, and pressed is
    // already cleared.
    scene.PointerCancel();
    scene.PointerUp(Screen(0, 0));
    EXPECT_FALSE(b->button->pressed);
    b->button->interactable = false;
    Click(Screen(0, 0));
    // Only the first click counted; the release outside, the cancelled press and the press on the
    // unusable button added none.
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, DraggingAListByItsButtonScrollsAndDoesNotClick) {
    Node* view = Box(&root, "List", {0, 0, 0}, {400, 300});
    view->scrollView = std::make_unique<ScrollView>();
    view->clipChildren = true;
    Node* content = Box(view, "Content", {0, 0, 0}, {400, 1000});
    // With anchor and pivot both at the top middle, position.y is 0 when the tops of list and view
    // meet, and grows as the content is scrolled up.
    content->anchor = content->pivot = {0.5f, 1};
    Node* item = Box(content, "Item", {0, -50, 0}, {400, 100});
    item->anchor = {0.5f, 1};
    item->button = std::make_unique<Button>();
    int clicks = 0;
    item->button->onClick = [&] { ++clicks; };

    // Item's centre: the view's top is at 150 and Item hangs 50 below it. The press starts on the
    // button, yet the scroll view takes the drag over and the button gives up its click.
    scene.PointerDown(Screen(0, 100));
    scene.PointerMove(Screen(0, 200));
    scene.PointerMove(Screen(0, 250)); // drags the content up by 150
    scene.PointerUp(Screen(0, 250));
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(content->position.y, 150);

    scene.Wheel(Screen(0, 0), 100); // far past the top: clamped
    EXPECT_FLOAT_EQ(content->position.y, 0);
    scene.Wheel(Screen(0, 0), -100); // far past the end: 1000 - 300 = 700
    EXPECT_FLOAT_EQ(content->position.y, 700);
    // The normalized y runs against position.y: 0 is the end of the list and 1 its top.
    EXPECT_FLOAT_EQ(ScrollView::NormalizedPosition(*view).y, 0);
    // Brings Item back to world y 50 to 150, where the last click finds it.
    ScrollView::SetNormalizedPosition(*view, {0, 1});
    EXPECT_FLOAT_EQ(content->position.y, 0);

    scene.PointerDown(Screen(0, 100)); // a press outside the view's rectangle hits nothing inside it
    Click(Screen(0, -200));
    EXPECT_EQ(clicks, 0);
    Click(Screen(0, 100));
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, AFlungListGlidesSlowingDownAndAPressStopsIt) {
    Node* view = Box(&root, "List", {0, 0, 0}, {400, 300});
    view->scrollView = std::make_unique<ScrollView>();
    // Long enough that gliding cannot reach the end at 5000 - 300 = 4700, so the steps shrink by
    // slowing down and not by clamping.
    Node* content = Box(view, "Content", {0, 0, 0}, {400, 5000});
    content->anchor = content->pivot = {0.5f, 1};
    scene.PointerDown(Screen(0, 0));
    scene.PointerMove(Screen(0, 30));
    // Time has to pass between the move and the release, or the drag would have no speed to hand
    // on.
    scene.Update(0.1); // 30 units in 0.1 s: 300 per second
    scene.PointerUp(Screen(0, 30));
    std::vector<float> moved;
    for (int i = 0; i < 3; ++i) {
        float before = content->position.y;
        scene.Update(0.1);
        moved.push_back(content->position.y - before);
    }
    // The first step still runs at the full 300 per second, 30 units in 0.1 s; the slowing shows
    // from the second step on.
    EXPECT_NEAR(moved[0], 30, 1e-3);
    EXPECT_LT(moved[1], moved[0]);
    EXPECT_LT(moved[2], moved[1]);
    scene.PointerDown(Screen(0, 0));
    float held = content->position.y;
    scene.Update(0.1);
    EXPECT_FLOAT_EQ(content->position.y, held);
}

TEST_F(InputTest, SliderFollowsPressAndDragInWholeNumbers) {
    Node* s = Box(&root, "Level", {0, 0, 0}, {300, 40});
    s->slider = std::make_unique<Slider>();
    s->slider->minValue = 1;
    s->slider->maxValue = 3;
    s->slider->wholeNumbers = true;
    s->slider->value = 1;
    Node* fill = Box(s, "Fill", {}, {0, 40});
    std::vector<float> values;
    s->slider->onValueChanged = [&](float v) { values.push_back(v); };
    // The track runs from x -150 to 150 for the values 1 to 3. Here 10 / 300 × 2 + 1 = 1.07 rounds
    // to 1, which is the value already set, so no change is reported. x 10 gives 2.07, rounded to
    // 2, and x 140 gives 2.93, rounded to 3.
    scene.PointerDown(Screen(-140, 0));
    scene.PointerMove(Screen(10, 0));
    scene.PointerMove(Screen(140, 0));
    scene.PointerMove(Screen(500, 0)); // clamped
    scene.PointerUp(Screen(500, 0));
    // The clamped move to 500 stays at 3 and is not reported again.
    EXPECT_EQ(values, (std::vector<float>{2, 3}));
    // Fill started 0 wide and has the slider's full width at the highest value.
    EXPECT_FLOAT_EQ(fill->size.x, 300);
}

TEST_F(InputTest, TogglesOfAGroupKeepOneOn) {
    Node* group = Box(&root, "Langs", {0, 0, 0}, {600, 100});
    // The toggles are not told about the group; being its children is enough. None is on at the
    // start, so the first click may turn one on freely.
    group->toggleGroup = std::make_unique<ToggleGroup>();
    std::vector<Node*> t;
    for (int i = 0; i < 3; ++i) {
        Node* n = Box(group, "T" + std::to_string(i), {-200.f + 200 * i, 0, 0}, {100, 100});
        n->toggle = std::make_unique<Toggle>();
        // The toggle shows its state by switching this child on and off.
        n->CreateChild("Checkmark")->active = false;
        t.push_back(n);
    }
    Click(Screen(-200, 0));
    Click(Screen(200, 0));
    EXPECT_FALSE(t[0]->toggle->isOn);
    EXPECT_TRUE(t[2]->toggle->isOn);
    EXPECT_TRUE(t[2]->Child("Checkmark")->active);
    EXPECT_FALSE(t[0]->Child("Checkmark")->active);
    Click(Screen(200, 0)); // the one that is on stays on
    EXPECT_TRUE(t[2]->toggle->isOn);
    // Only with this set may a click turn the last one off and leave the group with none on.
    group->toggleGroup->allowSwitchOff = true;
    Click(Screen(200, 0));
    EXPECT_FALSE(t[2]->toggle->isOn);
}

class FieldTest : public InputTest {
protected:
    // Made while the fixture is built, which works because the base class with its scene and root
    // is complete by then.
    Node* field = Box(&root, "Chat", {0, 0, 0}, {600, 60});
    InputField* f = nullptr;
    std::vector<std::string> ended;
    // The children named Text and Placeholder are there for the field to show its content in. The
    // closing click gives it the focus, so each test can type at once.
    void SetUp() override {
        field->inputField = std::make_unique<InputField>();
        f = field->inputField.get();
        f->onEndEdit = [this](const std::string& s) { ended.push_back(s); };
        Node* shown = Box(field, "Text", {}, {600, 60});
        shown->text = std::make_unique<Text>();
        shown->text->align = HAlign::Left;
        Box(field, "Placeholder", {}, {600, 60});
        Click(Screen(0, 0));
    }
};

TEST_F(FieldTest, TypesAnyScriptAndEditsByCodePoints) {
    ASSERT_TRUE(f->focused);
    scene.TextInput("Привет ");
    scene.TextInput("مرحبا");
    // Removes one whole letter, though it takes two bytes in UTF-8; cutting a single byte would
    // leave broken text.
    scene.KeyDown(Key::Backspace);
    EXPECT_EQ(f->text, "Привет مرحب");
    scene.KeyDown(Key::Home);
    // The second argument extends the selection, so the two steps take in two letters.
    scene.KeyDown(Key::Right, true);
    scene.KeyDown(Key::Right, true);
    EXPECT_EQ(f->SelectedText(), "Пр");
    scene.TextInput("x"); // replaces the selection
    EXPECT_EQ(f->text, "xивет مرحب");
    scene.KeyDown(Key::Delete);
    EXPECT_EQ(f->text, "xвет مرحب");
    EXPECT_EQ(field->Child("Text")->text->text, "xвет مرحب");
    EXPECT_FALSE(field->Child("Placeholder")->active);
}

TEST_F(FieldTest, CaretAndSelectionAreDrawnWhereTheyFall) {
    scene.TextInput("ab<b>"); // shown as typed, not as mark-up
    // The caret goes from 5 to 4, then to 3 with the selection following, so the 'b' at index 3 is
    // selected. Its left edge is 3 × 15 = 45 from the start of the text.
    scene.KeyDown(Key::Left);
    scene.KeyDown(Key::Left, true);
    FakeRenderer r; // 15 units per byte at size 30
    scene.Draw(r);
    auto rects = r.Of("rect");
    // The selection is drawn first and the caret after it.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FLOAT_EQ(rects[0].quad.cx, 960 - 300 + 45 + 7.5f) << "the selection covers 'b'";
    EXPECT_FLOAT_EQ(rects[0].quad.w, 15);
    EXPECT_FLOAT_EQ(rects[1].quad.cx, 960 - 300 + 45 + 1) << "the caret before it";
    EXPECT_EQ(r.Of("text").at(0).what, "ab<b>");
}

TEST_F(FieldTest, TabMovesToTheNextFieldAndAround) {
    Node* password = Box(&root, "Password", {0, -100, 0}, {600, 60});
    password->inputField = std::make_unique<InputField>();
    scene.TextInput("me");
    // Leaving by Tab ends the editing, so the old field reports its text.
    scene.KeyDown(Key::Tab);
    EXPECT_EQ(scene.Focused(), password);
    EXPECT_EQ(ended, (std::vector<std::string>{"me"}));
    // Password is the last field, so Tab goes round to the first; the Tab with true goes back from
    // the first to the last.
    scene.KeyDown(Key::Tab);
    EXPECT_EQ(scene.Focused(), field);
    scene.KeyDown(Key::Tab, true);
    EXPECT_EQ(scene.Focused(), password);
}

TEST_F(FieldTest, CopyPasteAndLimit) {
    f->characterLimit = 8;
    scene.TextInput("abc");
    scene.KeyDown(Key::SelectAll);
    scene.KeyDown(Key::Copy);
    // Drops the selection, so the pastes add to the text instead of replacing it: 3, then 6, then
    // cut off at 8.
    scene.KeyDown(Key::End);
    scene.KeyDown(Key::Paste);
    scene.KeyDown(Key::Paste); // only two more fit
    EXPECT_EQ(f->text, "abcabcab");
    // Set directly, as typing could not put these characters there. Without them the text is
    // "lineonetwo", ten letters, of which eight are kept.
    Clipboard::Set("line\tone\r\ntwo");
    scene.KeyDown(Key::SelectAll);
    scene.KeyDown(Key::Paste);
    EXPECT_EQ(f->text, "lineonet") << "control characters and line breaks are dropped, then the limit holds";
}

TEST_F(FieldTest, EnterEndsEditingAndBackGoesToTheSceneOnlyWithoutFocus) {
    int backs = 0;
    scene.onBack = [&] { ++backs; };
    scene.TextInput("hi");
    // With a field focused, Back is used up by ending the edit, and onBack is not called. The next
    // Back finds no focus and goes through.
    scene.KeyDown(Key::Back);
    EXPECT_EQ(ended, (std::vector<std::string>{"hi"}));
    EXPECT_EQ(backs, 0);
    scene.KeyDown(Key::Back);
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(scene.BackPressed());
    // BackPressed holds only until the next update is over.
    scene.Update(0.016);
    EXPECT_FALSE(scene.BackPressed());
    Click(Screen(0, 0));
    scene.KeyDown(Key::Enter);
    Click(Screen(0, 0));
    Click(Screen(800, 0)); // a press elsewhere ends editing too
    // Each end of editing reports the text, even when nothing was changed since the last one.
    EXPECT_EQ(ended, (std::vector<std::string>{"hi", "hi", "hi"}));
}

} // namespace
} // namespace kerno
