#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kerno {

struct FrameLimits {
    std::size_t maxHeader = 1024;    // bytes before the separator
    std::size_t maxData = 64 * 1024; // "len"
};

// The framing of both TCP channels: the UTF-8 text of a compact JSON object holding at least "len"
// (the number of data bytes), the four bytes CR LF CR LF, then exactly "len" data bytes.
class FrameCodec {
public:
    static constexpr std::string_view kSeparator = "\r\n\r\n";

    enum class Result { NeedMore, Frame, Broken };

    FrameCodec() = default;
    explicit FrameCodec(FrameLimits limits) : limits(limits) {}

    // One frame with the header {"len":N}.
    static std::string Encode(std::string_view data);

    // Appends bytes as they were received.
    void Feed(std::string_view bytes);
    // The next whole frame's data goes to `data`. Broken: the stream cannot be read further (a header
    // too long, not a JSON object, without a non-negative integer "len", or a "len" over the limit);
    // Error() says why and every later call answers Broken.
    Result Next(std::string& data);

    const std::string& Error() const { return error; }
    // Bytes received and not yet handed out.
    std::size_t Buffered() const { return buffer.size() - start; }
    void SetLimits(FrameLimits newLimits) { limits = newLimits; }

private:
    Result fail(std::string why);
    // Reads the header in [start, start + headerSize); -1 when it is not a valid one.
    long long readLength(std::size_t headerSize);

    FrameLimits limits;
    std::string buffer;
    std::size_t start = 0;     // first byte not handed out
    long long pendingLen = -1; // data size of the frame whose header was read
    std::string error;
};

} // namespace kerno
