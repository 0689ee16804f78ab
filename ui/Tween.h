#pragma once

#include "ui/Ease.h"
#include "ui/Geometry.h"

#include <functional>

namespace kerno {

class Node;
class Tweens;

// A handle on a running tween, for setting it up right after it is made:
//   Tween::Move(card, {0, 30, 0}, 0.3).SetEase(Ease::OutBounce).SetOnComplete([] { ... });
// A tween takes its start value when it begins (after its delay), is stepped by its node's scene
// clock, and dies with its node without calling back. A handle is not kept past the frame.
class Tween {
public:
    Tween() = default;
    Tween(Tweens* owner, int id) : owner(owner), id(id) {}

    Tween& SetEase(Ease e);
    Tween& SetDelay(double seconds);
    // Goes to the target and back `cycles` times (forever when cycles <= 0), ending where it began.
    Tween& SetLoopPingPong(int cycles);
    Tween& SetOnComplete(std::function<void()> done);
    int Id() const { return id; }
    bool Valid() const { return owner && id > 0; }

    // Made in the node's scene (or the current scene for a node outside any tree). Moves are local
    // except MoveWorld; RotateBy turns by an angle from the orientation at the start.
    static Tween Move(Node* n, Vec3 to, double seconds);
    static Tween MoveX(Node* n, float x, double seconds);
    static Tween MoveY(Node* n, float y, double seconds);
    static Tween MoveWorld(Node* n, Vec3 to, double seconds);
    static Tween Scale(Node* n, Vec2 to, double seconds);
    static Tween RotateBy(Node* n, float degrees, double seconds);
    static Tween Size(Node* n, Vec2 to, double seconds);
    static Tween Fade(Node* n, float opacity, double seconds);
    // Calls back with the value from `from` to `to` (fill amounts, colours, counters).
    static Tween Value(Node* n, float from, float to, double seconds, std::function<void(float)> set);
    // Calls back once after the delay.
    static Tween Call(Node* n, double seconds, std::function<void()> done);
    // Stops every tween of the node, without calling back.
    static void Cancel(Node* n);
    static bool IsTweening(const Node* n);

private:
    Tweens* owner = nullptr;
    int id = 0;
};

} // namespace kerno
