#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace kerno {

// Waits until the condition holds or five seconds pass; the answer is the condition's last value.
// For work another thread finishes (sockets, lookups), never to measure speed.
inline bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace kerno
