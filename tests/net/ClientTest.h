#pragma once

#include "net/Network.h"
#include "tests/base/TempDataDir.h"
#include "tests/base/WaitFor.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kerno {

// A transport test: an empty queue, offline, its own data folder.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Network::ClearReceivedMessages();
        Network::ConnectionStatus = Network::NetworkStatus::Offline;
    }
    // Events gathered until one of `kind` has arrived.
    static bool WaitForEvent(Transport& client, LinkEvent kind) {
        std::vector<LinkEvent> seen;
        return WaitFor([&] {
            for (LinkEvent e : client.TakeLinkEvents()) seen.push_back(e);
            return std::find(seen.begin(), seen.end(), kind) != seen.end();
        });
    }

    TempDataDir dir;
};

} // namespace kerno
