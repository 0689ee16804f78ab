#pragma once

#include "ui/Coroutine.h"
#include "ui/SceneClock.h"

#include <cstdint>
#include <functional>

namespace kerno {

// A timed sequence written as a coroutine:
//   Sequence Deal(Scene& s) { for (...) { ...; co_await wait(0.1); } co_await until([] { return ready; }); }
//   scene.sequences.Start(Deal(scene));
// It runs on the main thread inside the scene's frame update, up to its first wait at once when started.
// A sequence can wait for another (co_await Other()), which then runs inside it. Stopping one, or
// ending its scene, destroys it where it waits: nothing after that wait runs.
class Sequence {
public:
    struct promise_type {
        SceneClock* clock = nullptr;
        double wakeAt = 0;               // for a timed wait
        std::function<bool()> condition; // for until
        bool zeroWait = false;
        std::uint64_t suspendedInFrame = 0; // zero waits and conditions resume in a later frame
        co::coroutine_handle<promise_type> child, parent;

        Sequence get_return_object() {
            return Sequence(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            co::coroutine_handle<> await_suspend(co::coroutine_handle<promise_type> h) noexcept {
                if (auto p = h.promise().parent) {
                    p.promise().child = {};
                    return p;
                }
                return co::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = co::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle(h) {}
    Sequence(Sequence&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    ~Sequence();

    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

    // Awaiting a sequence runs it inside the awaiting one until it ends.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    co::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle;
};

// Awaitables of a sequence.
struct Wait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct Until {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of scene time (0: until the next frame).
inline Wait wait(double seconds) {
    return {seconds};
}
// Waits until the condition holds; it is checked once per frame.
inline Until until(std::function<bool()> condition) {
    return {std::move(condition)};
}

} // namespace kerno
