#pragma once

#include "protocol/SrvPlayer.h"

#include <string>
#include <vector>

namespace kerno {

// The game server's registry of connected players. The client's one knows nobody.
class SrvManager {
public:
    static SrvManager Instance;

    std::vector<SrvPlayer> list_players;

    virtual ~SrvManager() = default;
    // Network address of a connected player; empty when unknown.
    virtual std::string GetIpPort(int userId) const;
};

} // namespace kerno
