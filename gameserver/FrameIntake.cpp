/*
 * Cuts TCP bytes into frames or takes whole WebSocket messages, puts both through the same size
 * and rate check and passes them to deliver. The first failure is kept by refuse, and Feed and
 * Take look at it before anything else, so a refused intake stays refused.
 */
#include "gameserver/FrameIntake.h"

namespace kerno {

FrameIntake::FrameIntake(Channel channel, const TransportLimits& limits)
    : channel(channel), limits(limits), codec(FrameLimits{limits.maxHeader, limits.MaxFrame()}),
      rate(limits.messagesPerSecond, limits.messageBurst) {}

std::optional<std::string> FrameIntake::check(const std::string& data, Clock::time_point now) {
    // The first byte picks the limit; empty data counts as text. A size equal to the limit passes,
    // and an oversized message is refused before it is counted against the rate.
    const bool picture = !data.empty() && data[0] == 'I';
    if (!picture && data.size() > limits.maxText)
        return "message of " + std::to_string(data.size()) + " bytes over the limit of " +
               std::to_string(limits.maxText);
    if (picture && data.size() > limits.maxPicture)
        return "picture of " + std::to_string(data.size()) + " bytes over the limit of " +
               std::to_string(limits.maxPicture);
    if (!rate.Allow(now)) return "more messages than the rate limit allows";
    return std::nullopt;
}

std::optional<std::string> FrameIntake::refuse(std::string why) {
    refusal = std::move(why);
    return refusal;
}

std::optional<std::string> FrameIntake::Feed(std::string_view bytes, Clock::time_point now,
                                             const Deliver& deliver) {
    if (refusal) return refusal;
    codec.Feed(bytes);
    std::string data;
    for (;;) {
        switch (codec.Next(data)) {
        case FrameCodec::Result::NeedMore:
            return std::nullopt;
        case FrameCodec::Result::Broken:
            return refuse(codec.Error());
        case FrameCodec::Result::Frame:
            if (auto refused = check(data, now)) return refuse(std::move(*refused));
            deliver(std::move(data));
            // A moved-from string has no certain content, so it is emptied before the codec gets
            // it again.
            data.clear();
            break;
        }
    }
}

std::optional<std::string> FrameIntake::Take(std::string data, bool text, Clock::time_point now,
                                             const Deliver& deliver) {
    if (refusal) return refusal;
    // Only the first text message can be the greeting, dropped before the rate check. Any other
    // first text goes on as data, as does a greeting sent later.
    if (text && !greeted && channel == Channel::WebSocket) {
        greeted = true;
        if (data == kGreeting) return std::nullopt;
    }
    if (!text && (data.empty() || data[0] != 'I'))
        return refuse("a binary WebSocket message that is not a picture");
    if (text && !data.empty() && data[0] == 'I') return refuse("a picture in a text WebSocket message");
    if (auto refused = check(data, now)) return refuse(std::move(*refused));
    deliver(std::move(data));
    return std::nullopt;
}

} // namespace kerno
