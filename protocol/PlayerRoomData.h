#pragma once

#include "protocol/PlayerData.h"

#include <array>
#include <string>
#include <string_view>

namespace kerno {

// A room as the lobby and the table see it; travels as 34 values each followed by "*".
class PlayerRoomData {
public:
    int room_id = -1;
    int typeGame = 0;
    std::array<int, 4> PlayerIds = {-1, -2, -3, -4};
    int RoomPlayersAvgLevel = 0;
    int GameAdvancement = 0;
    std::array<int, 4> scores = {0, 0, 0, 0};
    bool IsOpen = true;
    bool IsVisible = true;
    int MaxPlayers = 4;
    std::array<std::string, 4> Nicknames = {"Auto 1", "Auto 2", "Auto 3", "Auto 4"};
    std::array<std::string, 4> TypeAvatars = {"Auto", "Auto", "Auto", "Auto"};
    std::array<std::string, 4> AvatarNames = {"R01", "R02", "R03", "R04"};
    std::array<std::string, 4> CountryCodes;
    std::array<std::string, 4> IP_port;
    std::array<int, 4> GradeLevels = {0, 0, 0, 0};
    std::array<int, 4> GamesWon = {0, 0, 0, 0};
    std::array<int, 4> GamesLost = {0, 0, 0, 0};

    // room, type, ids, scores, nicknames, addresses, avatar types, avatar files, countries, levels.
    static std::string Serialize(int RoomId, int typeGame, const PlayerData& player1,
                                 const PlayerData& player2, const PlayerData& player3,
                                 const PlayerData& player4, const std::array<int, 4>& Scores);
    // Fills this record; false (logged) with fewer than 34 values, the values read before stay.
    // Robots (ids not above 0) get no country code.
    bool DeSerialize(std::string_view text);
    // Seats held by people (ids above 0).
    int PlayerCount() const;
};

} // namespace kerno
