#pragma once

#include "protocol/FrameCodec.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace kerno {

// A blocking TCP client on 127.0.0.1 that speaks the frames of the text and picture channels; every
// read gives up after a few seconds, so a broken server fails the test instead of hanging it.
class LoopbackClient {
public:
    explicit LoopbackClient(std::uint16_t port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval timeout{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~LoopbackClient() { ::close(fd); }
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool SendRaw(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }
    bool Send(std::string_view data) { return SendRaw(FrameCodec::Encode(data)); }

    // The next frame's data; nothing when the server closed the connection or nothing came in time.
    std::optional<std::string> Read() {
        std::string data;
        for (;;) {
            if (codec.Next(data) == FrameCodec::Result::Frame) return data;
            char buffer[16 * 1024];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                return std::nullopt;
            }
            codec.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
        }
    }

    // Exactly `size` bytes as they arrive, frames undecoded; fewer when the connection ends first.
    std::string ReadBytes(std::size_t size) {
        std::string bytes(size, '\0');
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::recv(fd, bytes.data() + got, size - got, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }

    // True when the server ends the connection (FIN or RST) before the read time-out; frames still
    // arriving are skipped.
    bool Closed() {
        char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got == 0) return true;
            if (got < 0) return errno == ECONNRESET;
        }
    }

    // True when data (or the end) is waiting to be read, without reading it.
    bool Readable() {
        pollfd waiting{fd, POLLIN, 0};
        return codec.Buffered() > 0 || ::poll(&waiting, 1, 0) > 0;
    }
    // The last `Read` found the connection ended (not merely quiet).
    bool Ended() const { return ended; }
    void Shutdown() { ::shutdown(fd, SHUT_RDWR); }
    void SetReceiveBuffer(int bytes) { ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes); }

    bool connected = false;

private:
    int fd = -1;
    bool ended = false;
    FrameCodec codec{FrameLimits{1024, 1 << 20}};
};

} // namespace kerno
