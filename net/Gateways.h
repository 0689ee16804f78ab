#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// The gateways of this machine's routing tables, by interface.
class Gateways {
public:
    struct Gateway {
        std::string iface;
        std::string address; // dotted IPv4 or IPv6 text
        bool ipv6 = false;
        bool operator==(const Gateway&) const = default;
    };

    // Routes with a gateway in the text of /proc/net/route (IPv4) or /proc/net/ipv6_route.
    static std::vector<Gateway> ParseIPv4Routes(std::string_view table);
    static std::vector<Gateway> ParseIPv6Routes(std::string_view table);
    // Both tables of this machine, IPv4 first; empty when they cannot be read.
    static std::vector<Gateway> OfThisMachine();

    // An interface the system knows that is not loopback.
    static bool IsExternal(const std::string& iface);
    // An interface the system knows that is up.
    static bool IsUp(const std::string& iface);
};

} // namespace kerno
