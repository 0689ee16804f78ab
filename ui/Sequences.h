#pragma once

#include "ui/Node.h"
#include "ui/SceneClock.h"
#include "ui/Sequence.h"

#include <vector>

namespace kerno {

// The timed sequences of one scene; they are stopped when the scene ends.
class Sequences {
public:
    explicit Sequences(SceneClock& clock) : clock(clock) {}
    ~Sequences() { StopAll(); }
    Sequences(const Sequences&) = delete;
    Sequences& operator=(const Sequences&) = delete;

    // Runs the sequence up to its first wait and keeps it; with an owner it stops when that node dies.
    // Returns an id for Stop, 0 when it already finished.
    int Start(Sequence s, Node* owner = nullptr);
    void Stop(int id);
    void StopAll();
    bool Running(int id) const;
    size_t Count() const;
    // Resumes every sequence whose wait is over at the clock's time, as often as its waits allow.
    void Step();

private:
    struct Entry {
        int id;
        Sequence::Handle root;
        NodeRef owner;
        bool bound;
        bool stopped = false;
    };
    SceneClock& clock;
    std::vector<Entry> list;
    int nextId = 1;
    int running = 0; // resumptions in progress: stopping is then deferred

    static Sequence::Handle Leaf(Sequence::Handle h);
    bool Ready(Sequence::Handle leaf) const;
    void Resume(Entry& e, double at);
    void Sweep();
};

} // namespace kerno
