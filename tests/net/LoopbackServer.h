#pragma once

#include "protocol/FrameCodec.h"
#include "tests/base/WaitFor.h"

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kerno {

// A listening socket on 127.0.0.1 with a port the system picked, and the few blocking operations
// the tests need, each bounded in time.
class LoopbackServer {
public:
    LoopbackServer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 8);
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~LoopbackServer() {
        for (int fd : accepted) ::close(fd);
        StopListening();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // A connection made to this server, or -1.
    int Accept() {
        if (!Readable(listener)) return -1;
        int fd = ::accept(listener, nullptr, nullptr);
        if (fd >= 0) accepted.push_back(fd);
        return fd;
    }
    // The port refuses connections from now on.
    void StopListening() {
        if (listener >= 0) ::close(listener);
        listener = -1;
    }

    static void Write(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return;
            bytes.remove_prefix(std::size_t(n));
        }
    }
    // The next frame the client sent on fd, or nothing.
    std::optional<std::string> ReadFrame(int fd) {
        FrameCodec& codec = codecs[fd];
        std::string data;
        for (;;) {
            FrameCodec::Result r = codec.Next(data);
            if (r == FrameCodec::Result::Frame) return data;
            if (r == FrameCodec::Result::Broken || !Readable(fd)) return std::nullopt;
            char buf[4096];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return std::nullopt;
            codec.Feed(std::string_view(buf, std::size_t(n)));
        }
    }
    // The peer closed fd (end of stream within the wait).
    static bool PeerClosed(int fd) {
        char buf[256];
        while (Readable(fd)) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return true;
        }
        return false;
    }

    int port = 0;

private:
    static bool Readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 5000) == 1;
    }

    int listener = -1;
    std::vector<int> accepted;
    std::map<int, FrameCodec> codecs;
};

} // namespace kerno
