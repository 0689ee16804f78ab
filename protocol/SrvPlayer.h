#pragma once

#include "protocol/GameStats.h"
#include "protocol/PlayerData.h"

#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// A connected player as the server sees it; the client keeps the local player as one.
class SrvPlayer {
public:
    PlayerData profile;
    std::vector<GameStats> gameStats;
    int RoomId = -1; // in no room
    std::string IpPort;
    int gameCode = 0;

    // Letters and digits of any script only; not "auto…" or "ker…", no rude words; compared in lower case.
    static bool IsValidNickname(std::string_view nickname);
    // Empty for 0 and -99, else decimal, as in message fields.
    static std::string str(int n);
};

} // namespace kerno
