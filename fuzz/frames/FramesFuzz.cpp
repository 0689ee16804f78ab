// What a game server connection does with received bytes (FrameIntake). The first byte picks the
// channel (even: a TCP stream, odd: WebSocket messages), the second seeds how the stream is cut into
// reads. A TCP stream gives the same frames and the same verdict whether it comes in one read or in
// many; every frame handed on is within its kind's limit; after a refusal nothing more is handed on;
// the frames handed on, framed again, read back the same.
#include "fuzz/FuzzSupport.h"
#include "gameserver/FrameIntake.h"
#include "protocol/FrameCodec.h"

#include <string>
#include <vector>

using namespace kerno;

namespace {

// An intake keeps a reference to its limits: these live as long as the program.
const TransportLimits& Limits() {
    static const TransportLimits limits = [] {
        TransportLimits small;
        small.maxHeader = 96;
        small.maxText = 512;
        small.maxPicture = 4096;
        return small;
    }();
    return limits;
}

struct Outcome {
    std::vector<std::string> frames;
    std::optional<std::string> refused;
};

// Feeds the reads one by one until the first refusal.
Outcome FeedAll(Channel channel, const std::vector<std::string_view>& reads) {
    FrameIntake intake(channel, Limits());
    Outcome out;
    const FrameIntake::Clock::time_point now{};
    for (std::string_view read : reads) {
        out.refused =
            intake.Feed(read, now, [&](std::string data) { out.frames.push_back(std::move(data)); });
        if (out.refused) {
            const std::size_t handed = out.frames.size();
            intake.Feed(FrameCodec::Encode("after"), now,
                        [&](std::string data) { out.frames.push_back(data); });
            fuzz::Check(out.frames.size() == handed, "a frame handed on after a refusal");
            break;
        }
    }
    return out;
}

void CheckLimits(const std::vector<std::string>& frames) {
    const TransportLimits& limits = Limits();
    for (const std::string& frame : frames) {
        const bool picture = !frame.empty() && frame[0] == 'I';
        fuzz::Check(frame.size() <= (picture ? limits.maxPicture : limits.maxText), "a frame over its limit");
    }
}

void Stream(std::uint8_t seed, std::string_view bytes) {
    const Outcome whole = FeedAll(Channel::Text, {bytes});
    std::vector<std::string_view> reads;
    unsigned state = seed | 1u;
    for (std::size_t at = 0; at < bytes.size();) {
        state = state * 1103515245u + 12345u;
        const std::size_t size = std::min<std::size_t>(bytes.size() - at, 1 + (state >> 16) % 24);
        reads.push_back(bytes.substr(at, size));
        at += size;
    }
    const Outcome pieces = FeedAll(Channel::Text, reads);
    fuzz::Check(pieces.frames == whole.frames, "the frames depend on how the stream was read");
    fuzz::Check(pieces.refused == whole.refused, "the verdict depends on how the stream was read");
    CheckLimits(whole.frames);

    std::string again;
    for (const std::string& frame : whole.frames) again += FrameCodec::Encode(frame);
    const Outcome reread = FeedAll(Channel::Text, {again});
    fuzz::Check(!reread.refused && reread.frames == whole.frames, "the frames handed on do not frame again");
}

// WebSocket messages: a byte (even: text, odd: binary) and a byte of length, then the message.
void Messages(std::string_view bytes) {
    FrameIntake intake(Channel::WebSocket, Limits());
    std::vector<std::string> frames;
    bool first = true;
    for (std::size_t at = 0; at + 2 <= bytes.size();) {
        const bool text = (static_cast<unsigned char>(bytes[at]) & 1) == 0;
        const std::size_t size =
            std::min<std::size_t>(static_cast<unsigned char>(bytes[at + 1]) * 17, bytes.size() - at - 2);
        const std::string message(bytes.substr(at + 2, size));
        at += 2 + size;
        const std::size_t handed = frames.size();
        const auto refused =
            intake.Take(message, text, {}, [&](std::string data) { frames.push_back(data); });
        const bool greeting = text && first && message == FrameIntake::kGreeting;
        if (text) first = false;
        if (refused) break;
        fuzz::Check(frames.size() == handed + (greeting ? 0 : 1), "a message neither handed on nor refused");
        if (!greeting) {
            const bool picture = !message.empty() && message[0] == 'I';
            fuzz::Check(picture != text, "a picture as text or a text as binary handed on");
        }
    }
    CheckLimits(frames);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view bytes = fuzz::Text(data + 2, size - 2);
    if (data[0] % 2 == 0)
        Stream(data[1], bytes);
    else
        Messages(bytes);
    return 0;
}
