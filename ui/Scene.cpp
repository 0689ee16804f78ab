/*
 * Advances a scene's tree frame by frame and turns pointer, wheel and key input into calls on its
 * nodes. A pointer event finds the topmost node under the point, then climbs to the nearest
 * ancestor with the part or handler it needs. A press runs from PointerDown through moves to
 * PointerUp or PointerCancel, which share pressed and held; as these are NodeRefs, the nodes may
 * vanish between events. Update and the pointer and key handlers open a TreeWalk, so a node that a
 * callback destroys stays alive until the event is over.
 */
#include "ui/Scene.h"

#include "ui/Button.h"
#include "ui/Clipboard.h"
#include "ui/InputField.h"
#include "ui/Renderer.h"
#include "ui/SceneDrawer.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/ToggleGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kerno {

namespace {

constexpr float kDragThreshold = 5; // view pixels a press moves before it becomes a drag

// A node with none of these lets the pointer through to what lies beneath it.
bool TakesPointer(const Node& n) {
    return n.blocksPointer || n.button || n.toggle || n.slider || n.inputField || n.scrollView ||
           n.onPointerDown || n.onDrag || n.onPointerUp || n.onPointerEnter || n.onPointerLeave;
}

Node* HitIn(Node& n, const Affine& toScreen, Vec2 screen) {
    if (!n.active || n.IsDestroyed()) return nullptr;
    Affine m = toScreen * n.LocalToWorld();
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-9f) return nullptr; // shrunk to nothing, with its subtree
    Vec2 local = m.Inverse().Apply(screen);
    Rect r = n.LocalRect();
    // The left and bottom edges belong to the node, the right and top ones do not, so a point on
    // the border of two adjoining nodes hits just one.
    bool inside = local.x >= r.x && local.x < r.x + r.w && local.y >= r.y && local.y < r.y + r.h;
    if (!n.clipChildren || inside) {
        auto& kids = n.Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (Node* hit = HitIn(**it, toScreen, screen)) return hit;
    }
    return inside && TakesPointer(n) ? &n : nullptr;
}

// The node itself or its nearest ancestor for which the test holds.
template <class F> Node* Nearest(Node* n, F test) {
    for (; n; n = n->Parent())
        if (test(*n)) return n;
    return nullptr;
}

// With a range of 0 to 10 and a width of 200, a point 50 from the left edge sets 2.5.
void SetSliderFromPoint(Node& n, const Affine& toScreen, Vec2 screen) {
    Vec2 local = (toScreen * n.LocalToWorld()).Inverse().Apply(screen);
    Rect r = n.LocalRect();
    float f = r.w > 0 ? (local.x - r.x) / r.w : 0;
    Slider& s = *n.slider;
    Slider::Set(n, s.minValue + (s.maxValue - s.minValue) * f);
}

void Fields(Node& n, std::vector<Node*>& out) {
    if (!n.active || n.IsDestroyed()) return;
    if (n.inputField && n.inputField->interactable) out.push_back(&n);
    for (auto& c : n.Children()) Fields(*c, out);
}

// Runs on each Update and after key or text input, so text set on the child by other code is
// overwritten.
void ShowField(Node& n) {
    InputField& f = *n.inputField;
    if (Node* shown = n.find_or_null(f.textChild); shown && shown->text) {
        shown->text->text = f.Shown();
        shown->text->richText = false; // what is typed is shown as typed
    }
    if (Node* ph = n.find_or_null(f.placeholder)) ph->active = f.text.empty();
}

} // namespace

Scene::Scene(std::string n) : root(std::make_unique<Node>("Root")), name(std::move(n)) {
    root->scene = this;
    root->size = {1920, 1080};
}

Scene::~Scene() {
    // A scene that is no longer current must leave the pointer to its successor alone.
    if (current == this) current = nullptr;
}

void Scene::End() {
    sequences.StopAll();
    tweens.Clear();
}

void Scene::SetViewSize(Vec2 size) {
    root->size = size;
    root->FitStretched();
}

// Flips y and moves the origin to the top left: in a 1920 × 1080 view, world {0, 540} lands on
// {960, 0}.
Affine Scene::WorldToScreen() const {
    return Affine::Translate(root->size.x / 2, root->size.y / 2) * Affine::Scale(1, -1);
}

void Scene::Update(double dt) {
    if (dt < 0) dt = 0;
    {
        TreeWalk walk;
        ++clockState.frame;
        clockState.now += dt;
        root->FitStretched();
        RunBehaviours(*root, dt);
        sequences.Step();
        tweens.Step();
    }
    // Cleared last, so a Back set by KeyDown between frames is seen through one whole Update.
    backPressed = false;
}

void Scene::RunBehaviours(Node& n, double dt) {
    if (!n.active || n.IsDestroyed()) return;
    // By index: a behaviour may add another to its node.
    for (size_t i = 0; i < n.behaviours.size(); ++i) {
        // Refers to the behaviour and not to its slot, so it holds when Start or Update adds
        // another and the vector grows.
        Behaviour& b = *n.behaviours[i];
        if (!b.started) {
            b.started = true;
            b.Start();
        }
        b.Update(dt);
    }
    if (n.inputField) ShowField(n);
    if (n.scrollView) ScrollView::Step(n, dt);
    for (auto& c : n.Children()) RunBehaviours(*c, dt);
}

void Scene::Draw(Renderer& r) const {
    SceneDrawer::Draw(*root, WorldToScreen(), r);
}

Node* Scene::HitTest(Vec2 screen) const {
    return HitIn(*root, WorldToScreen(), screen);
}

// The delta is measured from lastPointer, so callers move that on after delivering the event. One
// screen point gives a different local position for each node's frame.
PointerEvent Scene::Event(Node& n, Vec2 screen) const {
    PointerEvent e;
    e.screen = screen;
    e.local = (WorldToScreen() * n.LocalToWorld()).Inverse().Apply(screen);
    e.delta = {screen.x - lastPointer.x, screen.y - lastPointer.y};
    e.pressScreen = pressAt;
    e.time = clockState.now;
    return e;
}

void Scene::SetFocus(Node* field) {
    // Pressing in the focused field changes nothing: no onEndEdit, and the caret stays.
    if (focus.get() == field) return;
    if (Node* old = focus.get(); old && old->inputField) {
        old->inputField->focused = false;
        old->inputField->anchor = old->inputField->caret;
        if (old->inputField->onEndEdit) old->inputField->onEndEdit(old->inputField->text);
    }
    focus = field && field->inputField ? field->Ref() : NodeRef();
    if (Node* now = focus.get()) {
        now->inputField->focused = true;
        now->inputField->MoveToEnd(true, false);
    }
}

void Scene::Hover(Vec2 screen) {
    Node* hit = HitTest(screen);
    Node* old = hovered.get();
    if (hit == old) return;
    if (old) {
        if (old->button) old->button->hovered = false;
        // Moving between two plain children of a panel that has both handlers calls the panel's
        // leave and then its enter.
        if (Node* h = Nearest(old, [](Node& n) { return bool(n.onPointerLeave); }))
            h->onPointerLeave(Event(*h, screen));
    }
    hovered = hit ? hit->Ref() : NodeRef();
    if (hit) {
        if (hit->button) hit->button->hovered = true;
        if (Node* h = Nearest(hit, [](Node& n) { return bool(n.onPointerEnter); }))
            h->onPointerEnter(Event(*h, screen));
    }
}

void Scene::PointerDown(Vec2 screen) {
    TreeWalk walk;
    Hover(screen);
    // Set after Hover, whose events still measure from the previous point; the press event then
    // has a delta of 0.
    lastPointer = pressAt = screen;
    dragging = false;
    clickCancelled = false;
    Node* hit = HitTest(screen);
    pressed = hit ? hit->Ref() : NodeRef();
    // Comes before the null check, so a press on empty space ends editing too.
    SetFocus(Nearest(hit, [](Node& n) { return n.inputField && n.inputField->interactable; }));
    if (!hit) return;
    int count = 1;
    // After a double press lastPressTime is -1, so a third quick press counts as 1 again. The
    // small tolerance lets a gap of exactly doublePressTime pass despite rounding.
    if (lastPressed.get() == hit && lastPressTime >= 0 &&
        clockState.now - lastPressTime <= doublePressTime + 1e-9) {
        count = 2;
        lastPressTime = -1;
    } else {
        lastPressed = hit->Ref();
        lastPressTime = clockState.now;
    }
    if (hit->button) hit->button->pressed = true;
    if (Node* view = Nearest(hit, [](Node& n) { return bool(n.scrollView); })) {
        view->scrollView->held = true; // a press stops a glide
        view->scrollView->velocity = view->scrollView->dragged = {};
        held = view->Ref();
    }
    if (hit->slider && hit->slider->interactable) SetSliderFromPoint(*hit, WorldToScreen(), screen);
    if (Node* h = Nearest(hit, [](Node& n) { return bool(n.onPointerDown); })) {
        PointerEvent e = Event(*h, screen);
        e.pressCount = count;
        h->onPointerDown(e);
    }
}

void Scene::PointerMove(Vec2 screen) {
    TreeWalk walk;
    Hover(screen);
    Node* hit = pressed.get();
    if (!hit) {
        lastPointer = screen;
        return;
    }
    // lastPointer stays put below the threshold, so the first drag carries the whole movement:
    // after steps of 3 and 3 pixels its delta is 6.
    if (!dragging && std::hypot(screen.x - pressAt.x, screen.y - pressAt.y) < kDragThreshold) return;
    dragging = true;
    Node* target = Nearest(hit, [](Node& n) { return n.onDrag || n.slider || n.scrollView; });
    if (target && target != hit && !clickCancelled) {
        // Dragging a list by one of its buttons scrolls the list and does not press the button.
        clickCancelled = true;
        if (hit->button) hit->button->pressed = false;
    }
    if (target) {
        Vec2 delta{screen.x - lastPointer.x, screen.y - lastPointer.y};
        if (target->onDrag) target->onDrag(Event(*target, screen));
        if (target->slider && target->slider->interactable)
            SetSliderFromPoint(*target, WorldToScreen(), screen);
        if (target->scrollView) {
            ScrollView::ScrollBy(*target, delta);
            target->scrollView->dragged.x += delta.x;
            target->scrollView->dragged.y += delta.y;
        }
    }
    lastPointer = screen;
}

void Scene::PointerUp(Vec2 screen) {
    TreeWalk walk;
    Node* hit = pressed.get();
    pressed = NodeRef();
    if (Node* view = held.get()) view->scrollView->held = false;
    held = NodeRef();
    if (!hit) return;
    if (hit->button) hit->button->pressed = false;
    // Sent even when the click was cancelled or the pointer has left the node.
    if (Node* h = Nearest(hit, [](Node& n) { return bool(n.onPointerUp); }))
        h->onPointerUp(Event(*h, screen));
    Node* under = HitTest(screen);
    // A release over the pressed node or one of its descendants counts as a click.
    if (clickCancelled || !under || !Nearest(under, [hit](Node& n) { return &n == hit; })) return;
    if (hit->button && hit->button->interactable && hit->button->onClick) hit->button->onClick();
    if (hit->toggle && hit->toggle->interactable) {
        bool on = hit->toggle->isOn;
        Node* group = Nearest(hit->Parent(), [](Node& n) { return bool(n.toggleGroup); });
        // In a group that does not allow switching off, a click on the toggle that is on does
        // nothing.
        if (!on || !group || group->toggleGroup->allowSwitchOff) Toggle::Set(*hit, !on);
    }
    lastPointer = screen;
}

// Drops the press with neither onPointerUp nor a click.
void Scene::PointerCancel() {
    TreeWalk walk;
    if (Node* hit = pressed.get(); hit && hit->button) hit->button->pressed = false;
    if (Node* view = held.get()) view->scrollView->held = false;
    pressed = held = NodeRef();
    dragging = false;
}

void Scene::Wheel(Vec2 screen, float notches) {
    TreeWalk walk;
    Node* view = Nearest(HitTest(screen), [](Node& n) { return bool(n.scrollView); });
    if (!view) return;
    float step = notches * view->scrollView->wheelStep;
    // ScrollBy takes movement as from a drag, so with a positive wheelStep a positive notch acts
    // like dragging down, or left in a view that is not vertical.
    ScrollView::ScrollBy(*view, view->scrollView->vertical ? Vec2{0, step} : Vec2{-step, 0});
}

Node* Scene::NextField(Node& from, bool backwards) const {
    std::vector<Node*> fields;
    Fields(*root, fields);
    auto it = std::find(fields.begin(), fields.end(), &from);
    // The field may have been hidden or disabled since it got the focus; Tab then just drops the
    // focus.
    if (it == fields.end()) return nullptr;
    size_t i = static_cast<size_t>(it - fields.begin()), n = fields.size();
    // Adding n first keeps the unsigned value from wrapping below 0: with 3 fields, back from 0
    // gives (0 + 3 - 1) % 3 = 2.
    return fields[backwards ? (i + n - 1) % n : (i + 1) % n];
}

void Scene::KeyDown(Key key, bool shift) {
    TreeWalk walk;
    Node* field = focus.get();
    // A focused field keeps Back to itself: the first one ends editing, and only the next reaches
    // onBack.
    if (!field || !field->inputField) {
        if (key == Key::Back) {
            backPressed = true;
            if (onBack) onBack();
        }
        return;
    }
    InputField& f = *field->inputField;
    switch (key) {
    case Key::Back:
        SetFocus(nullptr);
        break;
    case Key::Tab:
        SetFocus(NextField(*field, shift));
        return;
    case Key::Enter:
        if (f.multiLine)
            f.Insert("\n");
        else
            SetFocus(nullptr);
        break;
    case Key::Backspace:
        f.Backspace();
        break;
    case Key::Delete:
        f.Delete();
        break;
    case Key::Left:
        f.MoveCaret(-1, shift);
        break;
    case Key::Right:
        f.MoveCaret(1, shift);
        break;
    case Key::Up:
    case Key::Home:
        f.MoveToEnd(false, shift);
        break;
    case Key::Down:
    case Key::End:
        f.MoveToEnd(true, shift);
        break;
    case Key::SelectAll:
        f.SelectAll();
        break;
    case Key::Copy:
        // Password text is not put on the clipboard, here or by Cut.
        if (f.HasSelection() && !f.password) Clipboard::Set(f.SelectedText());
        break;
    case Key::Cut:
        if (f.HasSelection() && !f.password) {
            Clipboard::Set(f.SelectedText());
            f.Insert("");
        }
        break;
    case Key::Paste:
        f.Insert(Clipboard::Get());
        break;
    }
    // Shows the edit at once instead of at the next Update.
    ShowField(*field);
}

void Scene::TextInput(std::string_view utf8) {
    Node* field = focus.get();
    // Checked here because a field can be disabled while it has the focus.
    if (!field || !field->inputField || !field->inputField->interactable) return;
    field->inputField->Insert(utf8);
    ShowField(*field);
}

} // namespace kerno
