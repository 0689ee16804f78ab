#pragma once

#include "ui/Geometry.h"
#include "ui/Key.h"
#include "ui/Node.h"
#include "ui/SceneClock.h"
#include "ui/Sequences.h"
#include "ui/Tweens.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kerno {

class Renderer;

// One screen: a tree of nodes under a root that covers the view, its clock, its input state.
// The root's frame has its origin at the centre of the view, y up, one unit = one design pixel.
class Scene {
    // First, so that sequences and tweens go before the tree when the scene ends.
    std::unique_ptr<Node> root;
    SceneClock clockState;

public:
    explicit Scene(std::string name);
    virtual ~Scene(); // screens may derive from it
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    double doublePressTime = 0.3; // seconds between two presses on one node that make a double press
    std::function<void()> onBack; // back/escape key (also readable with BackPressed)
    Tweens tweens{clockState};
    Sequences sequences{clockState};

    Node& Root() { return *root; }
    const Node& Root() const { return *root; }
    double Time() const { return clockState.now; }
    // Stops the sequences and tweens (the scene is left); the tree stays until the scene is freed.
    void End();

    // The view in design pixels: 1920 × 1080, or wider/taller to match the window's aspect. The root
    // takes this size, so nodes anchored to its edges follow.
    void SetViewSize(Vec2 size);
    Vec2 ViewSize() const { return root->size; }
    // The part of the view clear of notches and rounded corners, in view pixels (origin top left, y
    // down); the whole view unless the platform sets one.
    void SetSafeArea(Rect area) { safeArea = area; }
    Rect SafeArea() const {
        return safeArea.w > 0 && safeArea.h > 0 ? safeArea : Rect{0, 0, root->size.x, root->size.y};
    }

    // One frame: advances the clock by dt seconds, runs behaviours, resumes the sequences that are due,
    // steps the tweens, then applies the tree changes made meanwhile. The back flag raised by the
    // input since the last frame is readable during it.
    void Update(double dt);
    void Draw(Renderer& r) const;

    // Input in view pixels (origin top left, y down).
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    void Wheel(Vec2 screen, float notches); // positive: content moves down (scrolls towards the top)
    // The press ends without a release (the window lost the pointer): no click, no up event.
    void PointerCancel();
    // Keys go to the focused input field (Tab moves the focus to the next one, Back or Enter ends the
    // editing); without a focus Back raises BackPressed and calls onBack.
    void KeyDown(Key key, bool shift = false);
    void TextInput(std::string_view utf8);
    bool BackPressed() const { return backPressed; }

    // The front-most active node under the point that takes pointer events, or null.
    Node* HitTest(Vec2 screen) const;
    Affine WorldToScreen() const;
    Node* Focused() const { return focus.get(); }
    void SetFocus(Node* field);

    // The scene the application is showing; lookups of nodes outside any tree fall back to it.
    static Scene* Current() { return current; }
    static void SetCurrent(Scene* s) { current = s; }

private:
    bool backPressed = false;
    NodeRef pressed, hovered, focus, lastPressed, held;
    double lastPressTime = -1;
    Vec2 pressAt, lastPointer;
    bool dragging = false, clickCancelled = false;
    Rect safeArea;
    static inline Scene* current = nullptr;

    void RunBehaviours(Node& n, double dt);
    void Hover(Vec2 screen);
    // The input field after (or before) this one in tree order, wrapping around.
    Node* NextField(Node& from, bool backwards) const;
    PointerEvent Event(Node& n, Vec2 screen) const;
};

} // namespace kerno
