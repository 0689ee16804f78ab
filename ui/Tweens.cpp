/*
 * Animates node properties over scene time. A call such as Tween::Move finds the scene's Tweens,
 * which appends an item and returns a handle; the setters then look that item up by id and adjust
 * it. A step maps the time since an item's start and delay to a share of the way, eases it and
 * writes the blended value to the node. Ended and cancelled items are only marked dead and are
 * erased at the end of a step, which keeps its indices valid while callbacks run.
 */
#include "ui/Tweens.h"

#include "base/Log.h"
#include "ui/Scene.h"

#include <algorithm>
#include <cmath>

namespace kerno {

namespace {

constexpr double kEpsilon = 1e-9; // clock sums of decimal steps land a hair off their targets

Tweens* TweensOf(Node* n) {
    Scene* s = n ? n->GetScene() : nullptr;
    if (!s) s = Scene::Current();
    if (!s) Log::w("Tween: no scene for " + (n ? n->GetObjectPath() : std::string("(none)")), 5);
    return s ? &s->tweens : nullptr;
}

// Without a node or scene it gives an empty handle, whose setters do nothing, so chained calls
// need no check.
Tween Make(Node* n, TweenProperty p, Vec3 to, double seconds) {
    Tweens* t = n ? TweensOf(n) : nullptr;
    return t ? t->Start(n, p, to, seconds) : Tween();
}

} // namespace

Tween& Tween::SetEase(Ease e) {
    if (auto* t = owner ? owner->Find(id) : nullptr) t->ease = e;
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    if (auto* t = owner ? owner->Find(id) : nullptr) t->delay = std::max(0.0, seconds);
    return *this;
}

Tween& Tween::SetLoopPingPong(int cycles) {
    // -1 stands for endless; 0 in the item means a single run without return.
    if (auto* t = owner ? owner->Find(id) : nullptr) t->cycles = cycles <= 0 ? -1 : cycles;
    return *this;
}

Tween& Tween::SetOnComplete(std::function<void()> done) {
    if (auto* t = owner ? owner->Find(id) : nullptr) t->done = std::move(done);
    return *this;
}

Tween Tween::Move(Node* n, Vec3 to, double s) {
    return Make(n, TweenProperty::Position, to, s);
}
Tween Tween::MoveX(Node* n, float x, double s) {
    return Make(n, TweenProperty::PositionX, {x, 0, 0}, s);
}
Tween Tween::MoveY(Node* n, float y, double s) {
    // A lone number travels in x, whatever the axis: Write puts v.x into position.y.
    return Make(n, TweenProperty::PositionY, {y, 0, 0}, s);
}
Tween Tween::MoveWorld(Node* n, Vec3 to, double s) {
    return Make(n, TweenProperty::WorldPosition, to, s);
}
Tween Tween::Scale(Node* n, Vec2 to, double s) {
    return Make(n, TweenProperty::Scale, {to.x, to.y, 0}, s);
}
Tween Tween::RotateBy(Node* n, float d, double s) {
    return Make(n, TweenProperty::Rotation, {d, 0, 0}, s);
}
Tween Tween::Size(Node* n, Vec2 to, double s) {
    return Make(n, TweenProperty::Size, {to.x, to.y, 0}, s);
}
Tween Tween::Fade(Node* n, float o, double s) {
    return Make(n, TweenProperty::Opacity, {o, 0, 0}, s);
}

Tween Tween::Value(Node* n, float from, float to, double s, std::function<void(float)> set) {
    Tweens* t = n ? TweensOf(n) : nullptr;
    return t ? t->StartValue(n, from, to, s, std::move(set)) : Tween();
}

Tween Tween::Call(Node* n, double s, std::function<void()> done) {
    // With no duration the item finishes in the first step that reaches the end of its delay, and
    // only the completion callback has an effect.
    return Make(n, TweenProperty::Call, {}, 0).SetDelay(s).SetOnComplete(std::move(done));
}

void Tween::Cancel(Node* n) {
    if (Tweens* t = n ? TweensOf(n) : nullptr) t->Cancel(n);
}

bool Tween::IsTweening(const Node* n) {
    Tweens* t = n ? TweensOf(const_cast<Node*>(n)) : nullptr;
    return t && t->IsTweening(n);
}

Tweens::Tweens(SceneClock& c) : clock(c) {
    // Spares reallocations up to this many items; it is no limit, so references must still not be
    // kept while the list may grow.
    list.reserve(2500);
}

Tween Tweens::Start(Node* n, TweenProperty p, Vec3 to, double seconds) {
    if (!n) return {};
    Item t;
    t.id = nextId++;
    t.node = n->Ref();
    t.property = p;
    t.to = to;
    // Inside a completion callback the clock reads the finished tween's exact end, so a chained
    // tween starts there.
    t.start = clock.now;
    t.duration = std::max(0.0, seconds);
    list.push_back(std::move(t));
    return {this, list.back().id};
}

Tween Tweens::StartValue(Node* n, float from, float to, double seconds, std::function<void(float)> set) {
    Tween h = Start(n, TweenProperty::Value, {to, 0, 0}, seconds);
    if (Item* t = Find(h.Id())) {
        t->from = {from, 0, 0};
        t->set = std::move(set);
    }
    return h;
}

Tweens::Item* Tweens::Find(int id) {
    // Searches from the back, where an item just made and now being set up is found at once. The
    // pointer holds only until the list changes.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->id == id) return it->dead ? nullptr : &*it;
    return nullptr;
}

void Tweens::Cancel(Node* n) {
    for (auto& t : list)
        if (t.node.get() == n) t.dead = true;
}

void Tweens::Cancel(int id) {
    if (Item* t = Find(id)) t->dead = true;
}

bool Tweens::IsTweening(const Node* n) const {
    return std::any_of(list.begin(), list.end(), [n](const Item& t) { return !t.dead && t.node.get() == n; });
}

Vec3 Tweens::Read(const Node& n, TweenProperty p) {
    switch (p) {
    case TweenProperty::Position:
        return n.position;
    case TweenProperty::PositionX:
        return {n.position.x, 0, 0};
    case TweenProperty::PositionY:
        return {n.position.y, 0, 0};
    case TweenProperty::WorldPosition:
        return n.WorldPosition();
    case TweenProperty::Scale:
        return {n.scale.x, n.scale.y, 0};
    case TweenProperty::Rotation:
        return {n.rotation, 0, 0};
    case TweenProperty::Size:
        return {n.size.x, n.size.y, 0};
    case TweenProperty::Opacity:
        return {n.opacity, 0, 0};
    case TweenProperty::Value:
    case TweenProperty::Call:
        break;
    }
    return {};
}

void Tweens::Write(Node& n, const Item& t, float k) {
    // k is not clamped here, so a curve that leaves 0..1 carries the value past its ends.
    Vec3 v{t.from.x + (t.to.x - t.from.x) * k, t.from.y + (t.to.y - t.from.y) * k,
           t.from.z + (t.to.z - t.from.z) * k};
    switch (t.property) {
    case TweenProperty::Position:
        n.position = v;
        break;
    case TweenProperty::PositionX:
        n.position.x = v.x;
        break;
    case TweenProperty::PositionY:
        n.position.y = v.x;
        break;
    case TweenProperty::WorldPosition:
        n.SetWorldPosition(v);
        break;
    case TweenProperty::Scale:
        n.scale = {v.x, v.y};
        break;
    case TweenProperty::Rotation:
        n.rotation = v.x;
        break;
    case TweenProperty::Size:
        n.size = {v.x, v.y};
        break;
    case TweenProperty::Opacity:
        n.opacity = v.x;
        break;
    case TweenProperty::Value:
        // A copy: the callback may add tweens and move the one it lives in.
        if (auto set = t.set) set(v.x);
        break;
    case TweenProperty::Call:
        break;
    }
}

void Tweens::Step() {
    const double now = clock.now;
    // By index: callbacks may add tweens, which then run in this same step from their own start.
    for (size_t i = 0; i < list.size(); ++i) {
        Item& t = list[i];
        if (t.dead) continue;
        Node* n = t.node.get();
        if (!n) {
            t.dead = true;
            continue;
        }
        double elapsed = now - t.start - t.delay;
        if (elapsed < -kEpsilon) continue;
        if (!t.begun) {
            t.begun = true;
            if (t.property != TweenProperty::Value) t.from = Read(*n, t.property);
            // The angle given is relative: turning by 90 from 30 makes the target 120. Being under
            // `begun`, it is added just once.
            if (t.property == TweenProperty::Rotation) t.to.x += t.from.x;
        }
        double d = t.duration;
        // A cycle goes there and back: 2 cycles of 0.5 seconds last 2 seconds.
        double total = t.cycles > 0 ? 2 * d * t.cycles : d;
        // An endless ping-pong (-1) finishes only when its duration is 0.
        bool finished = d <= 0 || (t.cycles >= 0 && elapsed >= total - kEpsilon);
        // Share of the way: a ping-pong runs the curve forwards, then backwards.
        double r = 1;
        // The last write uses the exact end of the way, not the point a late frame fell on; for a
        // ping-pong that is its start.
        if (finished)
            r = t.cycles > 0 ? 0 : 1;
        else if (t.cycles != 0) {
            double pos = std::fmod(std::max(0.0, elapsed), 2 * d);
            // For d = 2 and 3 seconds elapsed, pos is 3 and the share 2 - 1.5 = 0.5, on the way
            // back.
            r = pos < d ? pos / d : 2 - pos / d;
        } else
            r = std::max(0.0, elapsed) / d;
        float k = Easing::Apply(t.ease, static_cast<float>(r));
        if (finished) {
            t.dead = true;
            double end = t.start + t.delay + total;
            auto done = std::move(t.done);
            Write(*n, t, k); // may add tweens: `t` is not used past here
            if (done) {
                // A tween ending at 1.0 in a frame at 1.016 lets one started by its callback begin
                // at 1.0 and run its first 0.016 in this same step.
                clock.now = end;
                done();
                clock.now = now;
            }
        } else {
            Write(*n, t, k);
        }
    }
    std::erase_if(list, [](const Item& t) { return t.dead; });
}

} // namespace kerno
