#pragma once

#include "protocol/PlayerData.h"

#include <array>
#include <optional>
#include <string>

namespace kerno {

// The three robots of a single-mode table: drawn once, with names and pictures distinct from each
// other and from the player, shown by the lobby before the table opens and met at the table.
class SingleLineUp {
public:
    using Robots = std::array<PlayerData, 3>;

    // The local player as he sits at a single-mode table: his profile, under a default name without one.
    static PlayerData Local();
    // Seat 1 a man, seats 2 and 3 women; ids -1, -2, -3; none with the player's name or picture.
    static Robots Draw(const PlayerData& local);
    // The table's parameter text (DataManager::GameParam) of the robots and the local player.
    static std::string ToParam(const Robots& robots, const PlayerData& local, int typeGame);
    // The robots of a parameter text that holds a single-mode line-up for this player.
    static std::optional<Robots> FromParam(const std::string& param, const std::string& localName);
};

} // namespace kerno
