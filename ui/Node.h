#pragma once

#include "ui/Behaviour.h"
#include "ui/Geometry.h"
#include "ui/NodeRef.h"
#include "ui/PointerEvent.h"
#include "ui/TreeWalk.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

class Button;
class Image;
class InputField;
class Node;
class Scene;
class ScrollView;
class Slider;
class Text;
class Toggle;
class ToggleGroup;

// One element of a scene tree. Local frame: origin at the node's pivot, y up, one unit = one design
// pixel. A node's position is its pivot's offset from its anchor point in the parent's rectangle.
// Children are drawn in order after their parent (later siblings on top) and are hit first in reverse.
class Node {
public:
    std::string name;
    bool active = true;
    Vec3 position; // local; z is kept for callers (depth), not used for drawing
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise
    bool mirror = false; // flipped left-right (children too)
    Vec2 size{100, 100};
    Vec2 anchor{0.5f, 0.5f};    // point of the parent's rectangle the position is measured from
    Vec2 pivot{0.5f, 0.5f};     // point of the own rectangle placed at the position
    Color color;                // tint of the own image or text (not inherited)
    float opacity = 1;          // multiplied down the tree
    bool blocksPointer = false; // catches pointer events even without handlers (modal backgrounds)
    bool clipChildren = false;  // children drawn only inside the own rectangle (scroll views do this)
    bool stretch = false;       // takes its parent's size and centre (follows the view's shape)

    // Optional parts.
    std::unique_ptr<Image> image;
    std::unique_ptr<Text> text;
    std::unique_ptr<Button> button;
    std::unique_ptr<Toggle> toggle;
    std::unique_ptr<ToggleGroup> toggleGroup;
    std::unique_ptr<Slider> slider;
    std::unique_ptr<InputField> inputField;
    std::unique_ptr<ScrollView> scrollView;
    std::vector<std::unique_ptr<Behaviour>> behaviours;

    // Pointer handlers; a node with any of them is hit by the pointer.
    std::function<void(const PointerEvent&)> onPointerDown, onDrag, onPointerUp, onPointerEnter,
        onPointerLeave;

    explicit Node(std::string name = {});
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Tree. While the tree is being walked (update, input, drawing) these changes wait until the walk
    // ends. A child added meanwhile is usable at once and found by the lookups, but is not yet in
    // Children() (nor drawn or updated).
    Node* AddChild(std::unique_ptr<Node> child, int index = -1);
    Node* CreateChild(std::string childName);
    // Removes the node from its parent and frees it with its subtree (tweens bound to them die).
    void Destroy();
    // Moves the node under another parent; with keepWorld it stays where it is on screen. Its frame is the
    // new parent's at once; during a walk it stays in the old parent's list until the walk ends.
    void SetParent(Node* newParent, bool keepWorld = false, int index = -1);
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    int SiblingIndex() const;
    Node* Parent() const { return parent; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children; }
    Node* Child(std::string_view childName) const; // direct child by name, quiet
    Node* Root();
    Scene* GetScene();
    bool IsDestroyed() const { return destroyed; }
    NodeRef Ref() const { return NodeRef(life); }

    // Lookups. The quiet forms return null; the others log what was searched when nothing is found.
    Node* find_or_null(std::string_view path) const; // "a/b/c" below this node
    Node* FindObjectInChildren(std::string_view path) const;
    Node* FindRecursiveOrNull(std::string_view childName) const; // depth first, this node included
    Node* FindObjectRecursively(std::string_view childName) const;
    // "/" + the names from the top element down, joined by "/"; the scene's root is not named.
    std::string GetObjectPath() const;

    // A deep copy (parts, handlers, behaviours that can copy themselves, children), with no parent.
    std::unique_ptr<Node> Clone() const;

    // Gives the stretched nodes below this one their parents' sizes (the scene does it every frame).
    void FitStretched();

    void SetActive(bool on) { active = on; }
    bool IsActiveInTree() const;
    float WorldOpacity() const;

    // Frames. "World" is the root's frame: origin at the centre of the view, y up.
    Rect LocalRect() const; // own rectangle in the own frame
    Affine LocalToParent() const;
    Affine LocalToWorld() const;
    Vec3 WorldPosition() const; // the pivot in world units (z summed)
    void SetWorldPosition(Vec3 p);
    float WorldRotation() const;

    template <class T> T* Get() const {
        for (auto& b : behaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <class T, class... A> T* Add(A&&... args) {
        auto b = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = b.get();
        raw->node = this;
        behaviours.push_back(std::move(b));
        return raw;
    }

private:
    friend class Scene;
    Node* parent = nullptr;
    Scene* scene = nullptr; // set on a scene's root only
    bool destroyed = false;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::pair<std::unique_ptr<Node>, int>> incoming; // added during a walk, with their index
    std::shared_ptr<Node*> life;

    std::unique_ptr<Node> Detach();
    std::unique_ptr<Node> Take(Node* child); // out of the children list, parent pointer untouched
    void Insert(std::unique_ptr<Node> child, int index);
};

} // namespace kerno
