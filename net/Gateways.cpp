/*
 * Finds the machine's network gateways by reading the kernel's route tables as text, and answers
 * questions about interfaces from the system's flags. The parsers take the table as a string, so
 * they work on any text of that layout; OfThisMachine feeds them the real files. Rows that do not
 * fit are skipped without an error.
 */
#include "net/Gateways.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <sstream>

namespace kerno {

namespace {

constexpr unsigned RouteFlagGateway = 0x2; // RTF_GATEWAY

// Succeeds only if the whole text is hex and fits 32 bits: "0003" gives 3, while "0x3" stops at
// the x and fails.
bool ParseHex(std::string_view s, std::uint32_t& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return ec == std::errc() && end == s.data() + s.size();
}

// Splits the text into lines and each line into words at any run of blanks; blank lines give no
// row.
std::vector<std::vector<std::string>> Rows(std::string_view table) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in{std::string(table)};
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        if (!row.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

// A file that cannot be opened gives an empty string, and so no routes, as on a machine without
// IPv6.
std::string ReadAll(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The system's flags of an interface, or 0 for an interface it does not know.
unsigned InterfaceFlags(const std::string& iface) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    unsigned flags = 0;
    // The system lists an interface once per address, so the flags of all its entries are
    // combined.
    for (ifaddrs* a = list; a; a = a->ifa_next)
        if (a->ifa_name && iface == a->ifa_name) flags |= a->ifa_flags;
    freeifaddrs(list);
    return flags;
}

} // namespace

// Columns: Iface Destination Gateway Flags ...; addresses are the raw 32-bit value in hex.
std::vector<Gateways::Gateway> Gateways::ParseIPv4Routes(std::string_view table) {
    std::vector<Gateway> found;
    for (const auto& row : Rows(table)) {
        std::uint32_t gateway = 0, flags = 0;
        // The heading row drops out here, because the word "Gateway" is not a hex number.
        if (row.size() < 4 || !ParseHex(row[2], gateway) || !ParseHex(row[3], flags)) continue;
        // A zero gateway means the network is reached directly, with no router in between.
        if (gateway == 0 || !(flags & RouteFlagGateway)) continue;
        in_addr addr{};
        // The number is already in the memory order of the address, so no byte swap is done: on a
        // little-endian machine 0101A8C0 reads as 192.168.1.1.
        addr.s_addr = gateway;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &addr, text, sizeof text)) found.push_back({row[0], text, false});
    }
    return found;
}

// Columns: destination, prefix, source, prefix, next hop (32 hex digits), metric, refs, use, flags, iface.
std::vector<Gateways::Gateway> Gateways::ParseIPv6Routes(std::string_view table) {
    std::vector<Gateway> found;
    for (const auto& row : Rows(table)) {
        if (row.size() < 10 || row[4].size() != 32) continue;
        in6_addr addr{};
        bool ok = true, zero = true;
        // Unlike the IPv4 table, the digits are in reading order, two per byte: "fe80" followed by
        // zeros and a final "01" gives fe80::1. The loop stops at the first pair that is not hex.
        for (int i = 0; i < 16 && ok; ++i) {
            std::uint32_t byte = 0;
            ok = ParseHex(std::string_view(row[4]).substr(2 * i, 2), byte);
            addr.s6_addr[i] = static_cast<unsigned char>(byte);
            zero = zero && byte == 0;
        }
        std::uint32_t flags = 0;
        // An all-zero next hop is a direct route and is left out, like a zero gateway in IPv4.
        if (!ok || zero || !ParseHex(row[8], flags) || !(flags & RouteFlagGateway)) continue;
        char text[INET6_ADDRSTRLEN];
        if (inet_ntop(AF_INET6, &addr, text, sizeof text)) found.push_back({row[9], text, true});
    }
    return found;
}

// IPv4 gateways come first, then IPv6; one router can appear several times if several routes use
// it.
std::vector<Gateways::Gateway> Gateways::OfThisMachine() {
    std::vector<Gateway> all = ParseIPv4Routes(ReadAll("/proc/net/route"));
    std::vector<Gateway> v6 = ParseIPv6Routes(ReadAll("/proc/net/ipv6_route"));
    all.insert(all.end(), v6.begin(), v6.end());
    return all;
}

bool Gateways::IsExternal(const std::string& iface) {
    unsigned flags = InterfaceFlags(iface);
    // Zero flags mean an unknown interface, which must not pass as external merely because its
    // loopback bit is missing. An interface that is down still counts.
    return flags != 0 && !(flags & IFF_LOOPBACK);
}

bool Gateways::IsUp(const std::string& iface) {
    // An unknown interface has no flags and so counts as down.
    return InterfaceFlags(iface) & IFF_UP;
}

} // namespace kerno
