/*
 * Checks how gateways are read from the text of the Linux route tables, how interfaces are judged,
 * and that the address Network reports agrees with the gateways found on the machine running the
 * test.
 */
#include "net/Gateways.h"

#include "net/Network.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

TEST(GatewaysTest, ReadsGatewayRoutesOfBothTables) {
    // IPv4 addresses are hex with the lowest byte first: 0101A8C0 reads backwards as C0.A8.01.01,
    // or 192.168.1.1. The row with a zero gateway and the malformed row are dropped.
    const char* v4 = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
                     "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\n"
                     "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\n"
                     "wlan0\t00000000\tFE0A000A\t0003\t0\t0\t600\t00000000\n"
                     "bad\tline\n";
    EXPECT_EQ(
        Gateways::ParseIPv4Routes(v4),
        (std::vector<Gateways::Gateway>{{"eth0", "192.168.1.1", false}, {"wlan0", "10.0.10.254", false}}));

    // IPv6 addresses stand in reading order, so no bytes are swapped; the zero next hop is dropped
    // here too.
    const char* v6 = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                     "fe800000000000000000000000000001 00000400 00000001 00000000 00450003 eth0\n"
                     "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
                     "00000000000000000000000000000000 00000100 00000001 00000000 00000001 eth0\n";
    EXPECT_EQ(Gateways::ParseIPv6Routes(v6), (std::vector<Gateways::Gateway>{{"eth0", "fe80::1", true}}));
    EXPECT_TRUE(Gateways::ParseIPv4Routes("").empty());
}

TEST(GatewaysTest, UnknownInterfacesDoNotCount) {
    EXPECT_FALSE(Gateways::IsExternal("no-such-iface0"));
    EXPECT_FALSE(Gateways::IsUp("no-such-iface0"));
    EXPECT_FALSE(Gateways::IsExternal("lo"));
}

TEST(GatewaysTest, GlobalIpIsAGatewayOfThisMachineOrEmpty) {
    // The result depends on the machine, so an empty address passes as well.
    std::string ip = Network::GetGlobalIP();
    bool listed = ip.empty();
    for (const auto& g : Gateways::OfThisMachine()) listed = listed || g.address == ip;
    EXPECT_TRUE(listed) << ip;
    if (!ip.empty()) {
        EXPECT_TRUE(Network::IsInternetAvailable());
    }
}

} // namespace
} // namespace kerno
