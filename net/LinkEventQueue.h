#pragma once

#include "net/Transport.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace kerno {

// Connection events raised on a network thread, waiting for the main thread, and whether an attempt
// to connect is under way: from BeginAttempt until the attempt's Connected or ConnectFailed.
class LinkEventQueue {
public:
    void BeginAttempt() { attempting = true; }
    bool Attempting() const { return attempting; }
    void Push(LinkEvent e) {
        std::lock_guard guard(lock);
        if (e != LinkEvent::Disconnected) attempting = false;
        events.push_back(e);
    }
    std::vector<LinkEvent> Take() {
        std::lock_guard guard(lock);
        return std::exchange(events, {});
    }

private:
    std::mutex lock;
    std::vector<LinkEvent> events;
    std::atomic<bool> attempting{false};
};

} // namespace kerno
