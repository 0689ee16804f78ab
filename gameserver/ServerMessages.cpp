/*
 * Builds the texts and frames the server sends to clients. Most methods take a MessageStruct with
 * the common fields from profileMessage or lobbyMessage, add their own and serialize it.
 * RoomRecord and Picture go without one: a record is text to be put inside other messages, and a
 * picture is a header followed by raw bytes.
 */
#include "gameserver/ServerMessages.h"

#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerRoomData.h"

namespace kerno {

namespace {

MessageStruct profileMessage(const std::string& code) {
    MessageStruct m;
    m.Dest = "F";
    m.CodeMsg = code;
    m.PlayerSender = -99;
    m.PlayerTarget = -99;
    return m;
}

// Built on profileMessage so that sender and target stay the same for both destinations.
MessageStruct lobbyMessage(const std::string& code) {
    MessageStruct m = profileMessage(code);
    m.Dest = "L";
    return m;
}

} // namespace

std::string ServerMessages::Disconnect() {
    return profileMessage(Consts::EV_PROFILE_SERVER_DISCONNECT_PLAYER).Serialize();
}

std::string ServerMessages::UnreadCount(int count) {
    MessageStruct m = profileMessage(Consts::EV_CHAT_GET_NB);
    m.i1 = count;
    return m.Serialize();
}

std::string ServerMessages::AvatarList(std::string_view set, const std::vector<std::string>& files) {
    MessageStruct m = profileMessage(Consts::EV_PROFILE_LIST_AVATARS);
    // s1 and s2 are parallel lists: the set is repeated so that entry k of one belongs to entry k
    // of the other. Files x and y of set A give A, A in s1 and x, y in s2. Files past the eighth
    // are left out.
    for (std::size_t k = 0; k < files.size() && k < 8; ++k) {
        if (k > 0) {
            m.s1 += DataManager::MSG_SEP_PLAYERDATA;
            m.s2 += DataManager::MSG_SEP_PLAYERDATA;
        }
        m.s1 += set;
        m.s2 += files[k];
    }
    return m.Serialize();
}

std::string ServerMessages::RoomList(std::string_view records) {
    MessageStruct m = lobbyMessage(Consts::EV_LOBY_AVAILABLE_ROOMS);
    m.x = std::string(records);
    return m.Serialize();
}

std::string ServerMessages::RoomJoined(int roomId, bool running, int masterId, std::string_view record) {
    MessageStruct m = lobbyMessage(Consts::EV_LOBY_ROOM_JOINED);
    m.i1 = roomId;
    m.i2 = running ? 1 : 0;
    m.i3 = masterId;
    m.x = std::string(record);
    return m.Serialize();
}

std::string ServerMessages::RoomRecord(int roomId, int gameType, std::array<PlayerData, 4> players,
                                       const std::array<int, 4>& scores) {
    // The array was passed by value, so this clears the addresses in the copies and leaves the
    // caller's players as they are.
    for (PlayerData& p : players) p.IP_port.clear();
    return PlayerRoomData::Serialize(roomId, gameType, players[0], players[1], players[2], players[3],
                                     scores);
}

std::string ServerMessages::Picture(std::string_view type, std::string_view name, std::string_view bytes) {
    std::string header = "I;" + std::string(type) + ";" + std::string(name);
    // The fixed header length tells the reader where the file's bytes begin. Type A and name b.png
    // give the header text "I;A;b.png".
    std::string frame = DataManager::FixedLengthString(header, 50);
    frame += bytes;
    return frame;
}

} // namespace kerno
