/*
 * Keeps a tree in which a parent owns its children, edits its structure, searches it and converts
 * between the frames of its nodes. Structural edits pass through TreeWalk, so the children lists
 * stay fixed while a walk iterates them; nodes added meanwhile wait in incoming, which the lookups
 * and Clone read after children. Deferred edits hold NodeRefs, so one whose node is already freed
 * does nothing. The frame functions climb the parent pointers, which SetParent changes before
 * ownership moves.
 */
#include "ui/Node.h"

#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/ToggleGroup.h"

#include <algorithm>

namespace kerno {

namespace {

template <class T> std::unique_ptr<T> CopyPart(const std::unique_ptr<T>& p) {
    return p ? std::make_unique<T>(*p) : nullptr;
}

} // namespace

Node::Node(std::string n) : name(std::move(n)), life(std::make_shared<Node*>(this)) {}

// This body runs before the members are destroyed, so references to this node already read null
// while its children are being freed.
Node::~Node() {
    *life = nullptr;
}

// An index outside the list appends: with 3 children, -1 and 7 both become 3. The child must not
// be null.
void Node::Insert(std::unique_ptr<Node> child, int index) {
    child->parent = this;
    int n = static_cast<int>(children.size());
    if (index < 0 || index > n) index = n;
    children.insert(children.begin() + index, std::move(child));
}

// Looks in incoming too, since a node added during a walk may be moved or destroyed before it
// arrives. The pointer is moved out before the erase, which would otherwise free the node.
std::unique_ptr<Node> Node::Take(Node* child) {
    auto it = std::find_if(children.begin(), children.end(), [child](auto& c) { return c.get() == child; });
    if (it != children.end()) {
        std::unique_ptr<Node> owned = std::move(*it);
        children.erase(it);
        return owned;
    }
    auto in =
        std::find_if(incoming.begin(), incoming.end(), [child](auto& c) { return c.first.get() == child; });
    if (in == incoming.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(in->first);
    incoming.erase(in);
    return owned;
}

// Null, with parent untouched, when the parent's lists do not hold this node, as between SetParent
// and its deferred move. A caller that drops the result frees the node.
std::unique_ptr<Node> Node::Detach() {
    if (!parent) return nullptr;
    std::unique_ptr<Node> self = parent->Take(this);
    if (self) parent = nullptr;
    return self;
}

Node* Node::AddChild(std::unique_ptr<Node> child, int index) {
    if (!child) return nullptr;
    Node* raw = child.get();
    raw->parent = this;
    if (!TreeWalk::Walking()) {
        Insert(std::move(child), index);
        return raw;
    }
    // Waits beside the children (lookups see it) until the walk is over.
    incoming.push_back({std::move(child), index});
    TreeWalk::Defer([target = Ref()] {
        Node* p = target.get();
        if (!p) return;
        // Each waiting add queues one of these; the first to run takes the whole batch and the
        // others find the list empty. Arrivals for a destroyed parent are freed with the batch.
        auto arrived = std::move(p->incoming);
        p->incoming.clear();
        for (auto& [c, at] : arrived)
            if (!p->destroyed) p->Insert(std::move(c), at);
    });
    return raw;
}

Node* Node::CreateChild(std::string childName) {
    return AddChild(std::make_unique<Node>(std::move(childName)));
}

void Node::Destroy() {
    if (!parent) {
        Log::w("Destroy: " + GetObjectPath() + " has no parent", 5);
        return;
    }
    // Set at once, so lookups and IsActiveInTree pass over the node while it waits to be freed.
    destroyed = true;
    TreeWalk::Defer([self = Ref()] {
        if (Node* n = self.get()) n->Detach();
    });
}

void Node::SetParent(Node* newParent, bool keepWorld, int index) {
    if (destroyed) return;
    if (!newParent || newParent == parent) {
        if (newParent && index >= 0) SetSiblingIndex(index);
        return;
    }
    // The climb starts at the new parent itself, so going under oneself is refused too. A loop in
    // the parent pointers would make the climbing functions run forever.
    for (Node* p = newParent; p; p = p->parent)
        if (p == this) {
            Log::w("SetParent: " + GetObjectPath() + " cannot go under its own child", 5);
            return;
        }
    // Read before parent changes, since both results come from climbing it.
    Vec3 world = WorldPosition();
    float worldRotation = WorldRotation();
    // The frame changes at once, so tweens and positions set now are in the new parent's frame; during
    // a walk only the move between the children lists waits.
    Node* old = parent;
    parent = newParent;
    if (keepWorld) {
        SetWorldPosition(world);
        // A node at 30 degrees in the world, moved under a parent at 10, gets 20.
        rotation = worldRotation - newParent->WorldRotation();
    }
    if (!old) return;
    TreeWalk::Defer([self = Ref(), from = old->Ref(), to = newParent->Ref(), index] {
        Node* n = self.get();
        Node* o = from.get();
        if (!n || !o) return;
        // Take and not Detach: parent already names the new parent, while the old one still owns
        // the node.
        std::unique_ptr<Node> owned = o->Take(n);
        if (Node* p = to.get(); owned && p && !p->destroyed) p->Insert(std::move(owned), index);
        // A node whose new parent went meanwhile goes with it.
    });
}

int Node::SiblingIndex() const {
    if (!parent) return 0;
    auto& s = parent->children;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    TreeWalk::Defer([self = Ref(), index] {
        Node* n = self.get();
        if (!n || !n->parent) return;
        Node* p = n->parent;
        // The index counts after the node is taken out: in a, b, c, moving a to 1 gives b, a, c. p
        // is read first because Detach clears parent.
        if (auto owned = n->Detach()) p->Insert(std::move(owned), index);
    });
}

// Passing over destroyed nodes lets a replacement with the same name be found while the old one
// waits to be freed.
Node* Node::Child(std::string_view childName) const {
    for (auto& c : children)
        if (c->name == childName && !c->destroyed) return c.get();
    for (auto& [c, at] : incoming)
        if (c->name == childName && !c->destroyed) return c.get();
    return nullptr;
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent) n = n->parent;
    return n;
}

Scene* Node::GetScene() {
    return Root()->scene;
}

// Empty parts are skipped, so "/a//b" finds the same as "a/b", and an empty path gives this node
// itself.
Node* Node::find_or_null(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (!part.empty()) n = n->Child(part);
    }
    return const_cast<Node*>(n);
}

Node* Node::FindObjectInChildren(std::string_view path) const {
    Node* found = find_or_null(path);
    if (!found)
        Log::w("FindObjectInChildren not found: " + GetObjectPath() + "/" + std::string(path) + " (in " +
                   name + ")",
               5);
    return found;
}

// A destroyed node hides its whole subtree. A deep match under an early child comes before a later
// direct child.
Node* Node::FindRecursiveOrNull(std::string_view childName) const {
    if (destroyed) return nullptr;
    if (name == childName) return const_cast<Node*>(this);
    for (auto& c : children)
        if (Node* f = c->FindRecursiveOrNull(childName)) return f;
    for (auto& [c, at] : incoming)
        if (Node* f = c->FindRecursiveOrNull(childName)) return f;
    return nullptr;
}

Node* Node::FindObjectRecursively(std::string_view childName) const {
    Node* found = FindRecursiveOrNull(childName);
    if (!found) Log::w("FindObject not found: " + std::string(childName), 5);
    return found;
}

std::string Node::GetObjectPath() const {
    std::string path;
    // A scene's root stands for the scene itself: paths start below it.
    for (const Node* n = this; n && !n->scene; n = n->parent) path = "/" + n->name + path;
    return path.empty() ? "/" : path;
}

std::unique_ptr<Node> Node::Clone() const {
    auto c = std::make_unique<Node>(name);
    c->active = active;
    c->position = position;
    c->scale = scale;
    c->rotation = rotation;
    c->mirror = mirror;
    c->size = size;
    c->anchor = anchor;
    c->pivot = pivot;
    c->color = color;
    c->opacity = opacity;
    c->blocksPointer = blocksPointer;
    c->clipChildren = clipChildren;
    c->stretch = stretch;
    c->image = CopyPart(image);
    c->text = CopyPart(text);
    c->button = CopyPart(button);
    if (c->button) c->button->hovered = c->button->pressed = false;
    c->toggle = CopyPart(toggle);
    c->toggleGroup = CopyPart(toggleGroup);
    c->slider = CopyPart(slider);
    c->inputField = CopyPart(inputField);
    if (c->inputField) c->inputField->focused = false;
    c->scrollView = CopyPart(scrollView);
    // Copied handlers keep what they captured, so one that captured the original's pointer still
    // acts on the original.
    c->onPointerDown = onPointerDown;
    c->onDrag = onDrag;
    c->onPointerUp = onPointerUp;
    c->onPointerEnter = onPointerEnter;
    c->onPointerLeave = onPointerLeave;
    for (auto& b : behaviours)
        if (auto copy = b->Clone()) {
            // Points the copy at its new owner; with started cleared, Start runs for it on its
            // first update.
            copy->node = c.get();
            copy->started = false;
            c->behaviours.push_back(std::move(copy));
        }
    for (auto& child : children)
        if (!child->destroyed) c->Insert(child->Clone(), -1);
    for (auto& [child, at] : incoming)
        if (!child->destroyed) c->Insert(child->Clone(), -1);
    return c;
}

// A child gets its size before its own children are visited, so nested stretched nodes settle in
// one pass.
void Node::FitStretched() {
    for (auto& c : children) {
        if (c->stretch) {
            c->size = size;
            c->anchor = c->pivot = {0.5f, 0.5f};
            c->position.x = c->position.y = 0;
        }
        c->FitStretched();
    }
}

bool Node::IsActiveInTree() const {
    for (const Node* n = this; n; n = n->parent)
        if (!n->active || n->destroyed) return false;
    return true;
}

float Node::WorldOpacity() const {
    float o = 1;
    for (const Node* n = this; n; n = n->parent) o *= n->opacity;
    return o;
}

Rect Node::LocalRect() const {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The parent's origin is its pivot, so the anchor point is found from its rectangle: in a parent
// 200 wide with centred pivot, anchor x 1 and position -10 give -100 + 200 - 10 = 90.
Affine Node::LocalToParent() const {
    Vec2 at{position.x, position.y};
    if (parent) {
        Rect pr = parent->LocalRect();
        at.x += pr.x + anchor.x * pr.w;
        at.y += pr.y + anchor.y * pr.h;
    }
    return Affine::Translate(at.x, at.y) * Affine::Rotate(rotation) *
           Affine::Scale(mirror ? -scale.x : scale.x, scale.y);
}

Affine Node::LocalToWorld() const {
    Affine m = LocalToParent();
    for (const Node* p = parent; p; p = p->parent) m = p->LocalToParent() * m;
    return m;
}

Vec3 Node::WorldPosition() const {
    Vec2 p = LocalToWorld().Apply({0, 0});
    float z = 0;
    for (const Node* n = this; n; n = n->parent) z += n->position.z;
    return {p.x, p.y, z};
}

void Node::SetWorldPosition(Vec3 p) {
    if (!parent) {
        position = p;
        return;
    }
    Vec3 here = WorldPosition();
    // The position is an offset from the anchor, so the difference of the two points in the
    // parent's frame is added. Under a parent scaled by 2, a move of 10 world units adds 5.
    Vec2 local = parent->LocalToWorld().Inverse().Apply({p.x, p.y});
    Vec2 now = parent->LocalToWorld().Inverse().Apply({here.x, here.y});
    position.x += local.x - now.x;
    position.y += local.y - now.y;
    position.z += p.z - here.z;
}

float Node::WorldRotation() const {
    float r = 0;
    for (const Node* n = this; n; n = n->parent) r += n->rotation;
    return r;
}

} // namespace kerno
