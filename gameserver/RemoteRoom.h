#pragma once

#include "gameserver/OnlineRoom.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kerno {

// A room of another instance as the room directory in Redis shows it: what the lobby lists and where
// a join is relayed to.
struct RemoteRoom {
    std::string instance;
    int roomId = 0;
    int gameType = 0;
    int people = 0;
    // 1-4, or 0 when every seat is taken.
    int lowestFreeSeat = 0;
    // Whose seat it is, seated or held; 0 for robots and free seats.
    std::array<int, 4> accountAt{};
    std::string record;

    bool HasSeatOf(int accountId) const;
    // The directory's line of an open room: "<id> <game type> <people> <free seat> <a1,a2,a3,a4> <record>".
    static std::string LineOf(const OnlineRoom::Listing& listing);
    // Nothing (logged) when the line does not read.
    static std::optional<RemoteRoom> FromLine(const std::string& instance, std::string_view line);
};

} // namespace kerno
