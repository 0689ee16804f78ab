#pragma once

#include "net/Transport.h"

#include <mutex>
#include <utility>
#include <vector>

namespace kerno {

// Connection events raised on a network thread, waiting for the main thread.
class LinkEventQueue {
public:
    void Push(LinkEvent e) {
        std::lock_guard guard(lock);
        events.push_back(e);
    }
    std::vector<LinkEvent> Take() {
        std::lock_guard guard(lock);
        return std::exchange(events, {});
    }

private:
    std::mutex lock;
    std::vector<LinkEvent> events;
};

} // namespace kerno
