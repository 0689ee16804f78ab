#pragma once

#include "ui/Ease.h"
#include "ui/Geometry.h"
#include "ui/Node.h"
#include "ui/SceneClock.h"
#include "ui/Tween.h"

#include <functional>
#include <vector>

namespace kerno {

enum class TweenProperty {
    Position,
    PositionX,
    PositionY,
    WorldPosition,
    Scale,
    Rotation,
    Size,
    Opacity,
    Value,
    Call
};

// The running tweens of one scene, stepped once per frame in the order they were made.
class Tweens {
public:
    explicit Tweens(SceneClock& clock);

    Tween Start(Node* n, TweenProperty p, Vec3 to, double seconds);
    Tween StartValue(Node* n, float from, float to, double seconds, std::function<void(float)> set);
    void Cancel(Node* n);
    void Cancel(int id);
    bool IsTweening(const Node* n) const;
    size_t Count() const { return list.size(); }
    // Applies every tween at the clock's time; finished ones end exactly on their target and call back.
    void Step();
    void Clear() { list.clear(); }

private:
    friend class Tween;
    struct Item {
        int id = 0;
        NodeRef node;
        TweenProperty property = TweenProperty::Position;
        Vec3 from, to;
        double start = 0, delay = 0, duration = 0;
        Ease ease = Ease::Linear;
        int cycles = 0; // ping-pong cycles; 0: one way, < 0: forever
        bool begun = false, dead = false;
        std::function<void()> done;
        std::function<void(float)> set;
    };
    SceneClock& clock;
    std::vector<Item> list;
    int nextId = 1;

    Item* Find(int id);
    static Vec3 Read(const Node& n, TweenProperty p);
    static void Write(Node& n, const Item& t, float k);
};

} // namespace kerno
