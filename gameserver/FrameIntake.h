#pragma once

#include "gameserver/RateLimiter.h"
#include "gameserver/SessionHandler.h"
#include "gameserver/TransportLimits.h"
#include "protocol/FrameCodec.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kerno {

// What a connection does with what it receives, without the socket: frames are cut from the byte
// stream (TCP) or taken whole (WebSocket), checked against the limits and handed on one by one. A
// refusal is the reason to close the connection; nothing after it is handed on, and every later call
// answers the same refusal.
class FrameIntake {
public:
    using Clock = RateLimiter::Clock;
    using Deliver = std::function<void(std::string data)>;

    // `limits` outlives the intake (the server's settings): one copy for all connections.
    FrameIntake(Channel channel, const TransportLimits& limits);

    // Bytes from a TCP channel; every whole frame in them goes to deliver, in order.
    std::optional<std::string> Feed(std::string_view bytes, Clock::time_point now, const Deliver& deliver);
    // One WebSocket message; its first text message, the client's greeting, is dropped.
    std::optional<std::string> Take(std::string data, bool text, Clock::time_point now,
                                    const Deliver& deliver);

    static constexpr std::string_view kGreeting = "Hello from Client!";

private:
    std::optional<std::string> check(const std::string& data, Clock::time_point now);
    std::optional<std::string> refuse(std::string why);

    Channel channel;
    const TransportLimits& limits;
    FrameCodec codec;
    RateLimiter rate;
    bool greeted = false;
    std::optional<std::string> refusal;
};

} // namespace kerno
