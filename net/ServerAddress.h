#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerno {

// A game server address as the settings and the command line give it: "HOST", "HOST:PORT",
// "[IPv6]:PORT", with an optional scheme: "tls://" (TCP over TLS), "ws://" or "wss://" (WebSocket,
// with an optional path).
struct ServerAddress {
    std::string host;
    int port = 0;
    bool tls = false;
    std::string path; // WebSocket only, "/WS" when not given

    // Nothing when the text is not an address (empty host, bad port, unknown scheme).
    static std::optional<ServerAddress> Parse(std::string_view text, int defaultPort);
    // host:port, with brackets around an IPv6 host.
    std::string HostPort() const;
};

} // namespace kerno
