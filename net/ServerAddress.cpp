/*
 * Peels an address text from the outside in: the scheme first, then the path, and what is left is
 * split into host and port. Parse gives up at the first part that doesn't fit and checks host and
 * port range at the end. HostPort puts the two back together.
 */
#include "net/ServerAddress.h"

#include <charconv>

namespace kerno {

std::optional<ServerAddress> ServerAddress::Parse(std::string_view text, int defaultPort) {
    ServerAddress a;
    a.port = defaultPort;
    if (const std::size_t scheme = text.find("://"); scheme != std::string_view::npos) {
        const std::string_view name = text.substr(0, scheme);
        if (name == "tls" || name == "wss")
            a.tls = true;
        else if (name != "ws" && name != "tcp")
            return std::nullopt;
        text.remove_prefix(scheme + 3);
    }
    // The path is cut off before the port is looked for, so a colon inside it, as in "host/a:b",
    // is not taken for the port's.
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        a.path = std::string(text.substr(slash));
        text = text.substr(0, slash);
    }
    std::string_view portText;
    if (text.starts_with('[')) { // [IPv6]:port
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        a.host = std::string(text.substr(1, close - 1));
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
        if (!rest.empty()) portText = rest.substr(1);
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        // In "::1" the first colon is at 0 and the last at 1, so the whole text is the host.
        if (text.find(':') != colon) { // a bare IPv6 address takes no port
            a.host = std::string(text);
        } else {
            a.host = std::string(text.substr(0, colon));
            portText = text.substr(colon + 1);
            if (portText.empty()) return std::nullopt;
        }
    } else {
        a.host = std::string(text);
    }
    if (!portText.empty()) {
        int port = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // The number must use up the text: "80x" stops at the x and is refused, as is a value too
        // large for int.
        if (ec != std::errc() || end != portText.data() + portText.size()) return std::nullopt;
        a.port = port;
    }
    if (a.host.empty() || a.port < 1 || a.port > 65535) return std::nullopt;
    if (a.path.empty()) a.path = "/WS";
    return a;
}

std::string ServerAddress::HostPort() const {
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

} // namespace kerno
