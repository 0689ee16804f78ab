/*
 * Keeps started coroutines in a list and resumes each where it is suspended. A step walks the
 * list, finds the innermost awaited sequence of an entry and resumes it as long as its wait is
 * over. Stopping just marks an entry; its frame is destroyed in a sweep, which Start and the stops
 * run only when no resumption is in progress.
 */
#include "ui/Sequences.h"

#include <algorithm>

namespace kerno {

namespace {

constexpr double kEpsilon = 1e-9;

} // namespace

Sequence::Handle Sequences::Leaf(Sequence::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

bool Sequences::Ready(Sequence::Handle leaf) const {
    auto& p = leaf.promise();
    // A zero wait is already due when made, so without this test the loop in Step would resume it
    // endlessly within one frame.
    bool laterFrame = p.suspendedInFrame != clock.frame;
    if (p.condition) return laterFrame && p.condition();
    return (!p.zeroWait || laterFrame) && p.wakeAt <= clock.now + kEpsilon;
}

void Sequences::Resume(Entry& e, double at) {
    double now = clock.now;
    clock.now = at;
    ++running;
    // This may start sequences and grow the list, so `e` is not used afterwards.
    Leaf(e.root).resume();
    --running;
    clock.now = now;
}

int Sequences::Start(Sequence s, Node* owner) {
    Sequence::Handle h = s.Release();
    if (!h) return 0;
    h.promise().clock = &clock;
    int id = nextId++;
    // The flag tells a dead owner from none, as both leave the reference empty.
    list.push_back({id, h, owner ? owner->Ref() : NodeRef(), owner != nullptr});
    Resume(list.back(), clock.now);
    if (running == 0) Sweep();
    return Running(id) ? id : 0;
}

void Sequences::Stop(int id) {
    for (auto& e : list)
        if (e.id == id) e.stopped = true;
    if (running == 0) Sweep();
}

void Sequences::StopAll() {
    for (auto& e : list) e.stopped = true;
    if (running == 0) Sweep();
}

bool Sequences::Running(int id) const {
    return std::any_of(list.begin(), list.end(),
                       [id](const Entry& e) { return e.id == id && !e.stopped && !e.root.done(); });
}

size_t Sequences::Count() const {
    return std::count_if(list.begin(), list.end(),
                         [](const Entry& e) { return !e.stopped && !e.root.done(); });
}

void Sequences::Step() {
    const double now = clock.now;
    // By index: a sequence may start others, which are appended.
    for (size_t i = 0; i < list.size(); ++i) {
        while (true) {
            Entry& e = list[i];
            if (e.stopped || e.root.done()) break;
            if (e.bound && !e.owner) {
                e.stopped = true;
                break;
            }
            Sequence::Handle leaf = Leaf(e.root);
            // With waits of 0.1 from time 0 and a frame at 0.25, it resumes at 0.1 and 0.2 and
            // leaves the wait due at 0.3.
            if (!Ready(leaf)) break;
            // A timed wait resumes at the moment it fell due, so the next wait counts from there.
            Resume(e, leaf.promise().condition ? now : std::min(now, leaf.promise().wakeAt));
        }
    }
    Sweep();
}

void Sequences::Sweep() {
    std::erase_if(list, [](Entry& e) {
        if (!e.stopped && !e.root.done()) return false;
        e.root.destroy();
        return true;
    });
}

} // namespace kerno
