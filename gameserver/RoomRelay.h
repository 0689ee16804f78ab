#pragma once

#include "gameserver/Cluster.h"
#include "gameserver/Lobby.h"
#include "gameserver/SessionHandler.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kerno {

// The room side of relayed seats: people whose session is on another instance, seated at this
// instance's rooms. Their instance relays their joins and room messages over the cluster; what the
// room sends them goes back to it the same way, in order (this is the rooms' outbox for their seats).
// Instances trust each other: the account is the one the holding instance put in the envelope.
class RoomRelay : public Outbox {
public:
    // The relay's letters. To the room's instance: join "<room> <seat> <profile>", back to a held seat
    // "<room> <profile>", a room message "<room> <message>", leave "<room>", away "<room> <0|1>".
    // To the person's instance: a frame "<room> <text>", seated or not "<room> <0|1>".
    static constexpr char Join = 'J', Back = 'B', Message = 'M', Leave = 'L', Away = 'A';
    static constexpr char Frame = 'F', Seated = 'S';

    RoomRelay(Lobby& lobby, Cluster& cluster) : lobby(lobby), cluster(cluster) {}

    // A relayed request from the person's instance `from`; false when `kind` is none of the room side's.
    bool Handle(char kind, int accountId, const std::string& from, const std::string& body);
    // The instances alive now: the people of any other one drop from their rooms (seats held).
    void KeepOnly(const std::vector<std::string>& liveInstances);

    bool Send(SessionId seat, std::string data) override;
    void Close(SessionId, std::string_view) override {}
    void LoggedIn(SessionId) override {}
    bool Post(SessionId, std::function<void()>) override { return false; }

    // "<room> <rest>": the room and the rest; nothing when the room id does not read.
    static std::optional<std::pair<int, std::string>> SplitRoom(std::string_view body);

private:
    struct Link {
        std::string holder;
        int accountId = 0;
        int roomId = 0;
    };
    void seat(char kind, int accountId, const std::string& from, int roomId, const std::string& rest);
    // The person's link at the room from that instance, if any.
    std::optional<SessionId> linkOf(int accountId, int roomId, const std::string& from);
    void answer(const std::string& to, int accountId, int roomId, bool seated);

    Lobby& lobby;
    Cluster& cluster;
    std::mutex lock;
    std::unordered_map<SessionId, Link> links;
    // Apart from every session id of the transport, which count up from 1.
    SessionId nextLink = SessionId{1} << 62;
};

} // namespace kerno
