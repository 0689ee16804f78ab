/*
 * Implements the suspending side of sequences: a wait records in the coroutine's own promise what
 * must hold before it goes on, and awaiting another sequence links the two promises as parent and
 * child.
 */
#include "ui/Sequence.h"

#include "base/Log.h"

namespace kerno {

void Sequence::promise_type::unhandled_exception() {
    Log::w("Sequence: stopped by an exception", 5);
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle) handle.destroy();
}

co::coroutine_handle<> Sequence::await_suspend(Handle awaiting) noexcept {
    // The child's own waits read this clock, so it is set before the returned handle starts the
    // child.
    handle.promise().clock = awaiting.promise().clock;
    handle.promise().parent = awaiting;
    awaiting.promise().child = handle;
    return handle;
}

void Wait::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.condition = nullptr;
    p.zeroWait = seconds <= 0;
    p.wakeAt = p.clock->now + (seconds > 0 ? seconds : 0);
    p.suspendedInFrame = p.clock->frame;
}

void Until::await_suspend(Sequence::Handle h) noexcept {
    auto& p = h.promise();
    p.condition = std::move(condition);
    p.suspendedInFrame = p.clock->frame;
}

} // namespace kerno
