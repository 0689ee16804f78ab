#pragma once

#include "protocol/GEO.h"
#include "protocol/GameStats.h"
#include "protocol/PlayerData.h"

#include <optional>
#include <string>
#include <string_view>

namespace kerno {

// The JSON forms of the records: one compact object, members named and ordered as the fields.
// Reading takes members in any order; absent, unknown or mistyped members leave the field's default.
class Json {
public:
    static std::string PlayerDataToJson(const PlayerData& profile);
    // A text that does not read as a JSON object gives a new default profile (logged).
    static PlayerData JsonToPlayerData(std::string_view text);
    static std::string GameStatsToJson(const GameStats& stats);
    // A text that does not read as a JSON object gives default statistics (logged).
    static GameStats JsonToGameStats(std::string_view text);
    // The geolocation service's answer; nothing when it does not read as a JSON object.
    static std::optional<GEO> JsonToGEO(std::string_view text);
};

} // namespace kerno
