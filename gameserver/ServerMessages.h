#pragma once

#include "protocol/GameStats.h"
#include "protocol/PlayerData.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// The text of every lobby and profile message the server sends; message number 0 on all of them.
class ServerMessages {
public:
    static std::string Disconnect();
    // "CGETNB" with the number of unread chat messages.
    static std::string UnreadCount(int count);
    // "FLA": up to eight stock avatars of one set.
    static std::string AvatarList(std::string_view set, const std::vector<std::string>& files);
    // "LAR" with room records already joined by "|".
    static std::string RoomList(std::string_view records);
    // "LRJ" to a person who sits down at a room.
    static std::string RoomJoined(int roomId, bool running, int masterId, std::string_view record);
    // The room record of the lobby and the table; addresses are never in it.
    static std::string RoomRecord(int roomId, int gameType, std::array<PlayerData, 4> players,
                                  const std::array<int, 4>& scores);
    // A picture frame: the 50-byte header "I;<type>;<name>" and the file's bytes.
    static std::string Picture(std::string_view type, std::string_view name, std::string_view bytes);
};

} // namespace kerno
