#pragma once

#include "LoopbackClient.h"
#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "protocol/MessageStruct.h"
#include "protocol/Scrambling.h"
#include "protocol/TextFields.h"

#include <optional>
#include <string>

namespace kerno {

// What a person's client says over a LoopbackClient: the few messages the server tests and benches
// send, and reading up to a message of a given code.
namespace LoopbackPerson {

inline MessageStruct Message(const std::string& dest, const std::string& code) {
    MessageStruct m;
    m.Dest = dest;
    m.CodeMsg = code;
    return m;
}

// The next message with `code` the client receives, skipping the others; nothing when none comes.
inline std::optional<MessageStruct> ReadUntil(LoopbackClient& client, const std::string& code) {
    while (auto frame = client.Read())
        for (const std::string& piece : TextFields::Split(*frame, '#')) {
            MessageStruct m;
            if (!piece.empty() && m.DeSerialize(piece) && m.CodeMsg == code) return m;
        }
    return std::nullopt;
}

// A new account's sign-up, its password made from its nickname.
inline MessageStruct SignUpMessage(const std::string& nickname) {
    PlayerData profile;
    profile.NickName = nickname;
    profile.Password = "pw-" + nickname;
    MessageStruct m = Message("F", Consts::EV_PROFILE_PLAYER_ASK_CREATE);
    m.i2 = 209;
    m.x = Scrambling::XorEncrypt(Json::PlayerDataToJson(profile));
    return m;
}

// Signs a new account up on this connection; its id, or 0.
inline int SignUp(LoopbackClient& client, const std::string& nickname) {
    if (!client.Send(SignUpMessage(nickname).Serialize())) return 0;
    const auto confirmed = ReadUntil(client, Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN);
    return confirmed ? confirmed->PlayerTarget : 0;
}

// Creates a room of a game type (he sits at seat 1); the room's id, or 0.
inline int CreateRoom(LoopbackClient& client, int gameType) {
    MessageStruct create = Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM);
    create.i1 = gameType;
    if (!client.Send(create.Serialize())) return 0;
    const auto joined = ReadUntil(client, Consts::EV_LOBY_ROOM_JOINED);
    return joined ? joined->i1 : 0;
}

// Looks at the lobby of the room's game type, then takes a seat there; true once seated.
inline bool JoinRoom(LoopbackClient& client, int gameType, int roomId, int seat) {
    MessageStruct list = Message("L", Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS);
    list.i1 = gameType;
    MessageStruct join = Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM);
    join.i2 = roomId;
    join.i3 = seat;
    return client.Send(list.Serialize()) && client.Send(join.Serialize()) &&
           ReadUntil(client, Consts::EV_LOBY_ROOM_JOINED);
}

} // namespace LoopbackPerson

} // namespace kerno
