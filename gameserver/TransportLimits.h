#pragma once

#include <chrono>
#include <cstddef>

namespace kerno {

// What one connection may do before it is closed; each a setting of kerno-server.
struct TransportLimits {
    std::size_t maxHeader = 1024;             // bytes of a frame header
    std::size_t maxText = 64 * 1024;          // data bytes of a message frame
    std::size_t maxPicture = 512 * 1024;      // data bytes of a picture frame (data beginning with "I")
    std::chrono::seconds loginTimeout{15};    // from opening a text connection to its log-in
    std::chrono::seconds idleTimeout{600};    // without a received byte; a seated player may be silent
    std::chrono::seconds keepAliveIdle{60};   // TCP keep-alive probes after this much silence
    std::size_t maxQueuedBytes = 1024 * 1024; // outgoing data waiting for a reader that falls behind
    std::size_t maxQueuedFrames = 1024;
    std::size_t gatherBytes = 64 * 1024; // one write takes the waiting frames up to this (at least one)
    double messagesPerSecond = 20;       // sustained rate of client frames
    double messageBurst = 60;            // frames allowed at once above the rate
    std::chrono::seconds closeGrace{2};  // how long a closing connection waits for the peer

    // The largest frame data of either kind.
    std::size_t MaxFrame() const { return maxText > maxPicture ? maxText : maxPicture; }
};

} // namespace kerno
