/*
 * Writes and reads length-prefixed frames on a byte stream. Received bytes go in through Feed, and
 * the caller then repeats Next until it stops answering Frame, since one Feed may complete several
 * frames or none. Between calls, start and pendingLen remember how far reading has come; after a
 * failure the error text blocks both methods for good.
 */
#include "protocol/FrameCodec.h"

#include <nlohmann/json.hpp>

namespace kerno {

std::string FrameCodec::Encode(std::string_view data) {
    std::string frame = "{\"len\":" + std::to_string(data.size()) + "}";
    frame += kSeparator;
    frame += data;
    return frame;
}

void FrameCodec::Feed(std::string_view bytes) {
    if (!error.empty()) return;
    // Drop what was handed out once it is the larger part, so the buffer never grows with the stream.
    if (start > 0 && start >= buffer.size() / 2) {
        buffer.erase(0, start);
        start = 0;
    }
    buffer.append(bytes);
}

FrameCodec::Result FrameCodec::fail(std::string why) {
    error = std::move(why);
    buffer.clear();
    start = 0;
    return Result::Broken;
}

long long FrameCodec::readLength(std::size_t headerSize) {
    const auto header = nlohmann::json::parse(
        buffer.begin() + static_cast<std::ptrdiff_t>(start),
        buffer.begin() + static_cast<std::ptrdiff_t>(start + headerSize), nullptr, false);
    if (!header.is_object()) return -1;
    const auto len = header.find("len");
    if (len == header.end() || !len->is_number_integer()) return -1;
    // A length above the limit is cut to maxData + 1, 65537 with the default limits. Without this,
    // a huge unsigned value could turn negative in the cast and be reported as an invalid header
    // instead of as too long.
    if (len->is_number_unsigned()) {
        const auto value = len->get<unsigned long long>();
        return value > static_cast<unsigned long long>(limits.maxData)
                   ? static_cast<long long>(limits.maxData) + 1
                   : static_cast<long long>(value);
    }
    return len->get<long long>();
}

FrameCodec::Result FrameCodec::Next(std::string& data) {
    if (!error.empty()) return Result::Broken;
    // A negative pendingLen means that no header has been read yet; 0 is a real length and yields
    // an empty frame. Once a header is read, later calls skip this block and just wait for the
    // data.
    if (pendingLen < 0) {
        const std::size_t end = buffer.find(kSeparator, start);
        if (end == std::string::npos) {
            // The separator may still be arriving: allow its first three bytes beyond the limit.
            if (Buffered() > limits.maxHeader + kSeparator.size() - 1) return fail("frame header too long");
            return Result::NeedMore;
        }
        const std::size_t headerSize = end - start;
        if (headerSize > limits.maxHeader) return fail("frame header too long");
        const long long len = readLength(headerSize);
        if (len < 0) return fail("frame header is not a JSON object with a non-negative integer \"len\"");
        if (static_cast<unsigned long long>(len) > limits.maxData) return fail("frame data too long");
        pendingLen = len;
        start = end + kSeparator.size();
    }
    const auto len = static_cast<std::size_t>(pendingLen);
    if (Buffered() < len) return Result::NeedMore;
    data.assign(buffer, start, len);
    start += len;
    pendingLen = -1;
    if (start == buffer.size()) {
        // Everything handed out: an idle connection (most of them, between two moves) keeps no buffer.
        std::string().swap(buffer);
        start = 0;
    }
    return Result::Frame;
}

} // namespace kerno
