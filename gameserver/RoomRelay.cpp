/*
 * Seats people whose session is on another instance at the rooms found here, and passes letters
 * between the two sides. Handle reads an incoming letter: a join or return goes to seat, which
 * opens a link, and the other kinds must match an existing link by account, room and holding
 * instance. The room gets the link's id as the person's session id, so its frames come back
 * through Send, which looks the link up and relays them to the holder. The links map is shared by
 * these paths and guarded by lock.
 */
#include "gameserver/RoomRelay.h"

#include "base/Log.h"
#include "protocol/Json.h"
#include "protocol/TextFields.h"

#include <algorithm>

namespace kerno {

namespace {

void logDropped(char kind, int accountId, const std::string& from, std::string_view why) {
    Log::w("relay: \"" + std::string(1, kind) + "\" of account " + std::to_string(accountId) +
               " from instance " + from + " dropped: " + std::string(why),
           5);
}

} // namespace

std::optional<std::pair<int, std::string>> RoomRelay::SplitRoom(std::string_view body) {
    const auto space = body.find(' ');
    int roomId = 0;
    // Without a space, substr(0, npos) takes the whole body, so "12" gives room 12 with an empty
    // rest, while "12 1" gives room 12 and "1".
    if (!TextFields::ParseInt(body.substr(0, space), roomId) || roomId <= 0) return std::nullopt;
    return std::pair{roomId,
                     space == std::string_view::npos ? std::string() : std::string(body.substr(space + 1))};
}

// True means the kind belongs to the room side, even when the letter was logged and dropped.
bool RoomRelay::Handle(char kind, int accountId, const std::string& from, const std::string& body) {
    if (kind != Join && kind != Back && kind != Message && kind != Leave && kind != Away) return false;
    const auto parts = SplitRoom(body);
    if (!parts || accountId <= 0) {
        logDropped(kind, accountId, from, "unreadable");
        return true;
    }
    const auto& [roomId, rest] = *parts;
    if (kind == Join || kind == Back) {
        seat(kind, accountId, from, roomId, rest);
        return true;
    }
    // The sending instance must be the holder of the link. Once the person has joined through
    // another instance, seat has replaced the link and late letters from the old one are dropped.
    const std::optional<SessionId> link = linkOf(accountId, roomId, from);
    const auto room = lobby.Find(roomId);
    if (!link || !room) {
        logDropped(kind, accountId, from, "not seated at room " + std::to_string(roomId) + " through it");
        return true;
    }
    if (kind == Leave) {
        room->Leave(accountId, *link);
        std::lock_guard guard(lock);
        links.erase(*link);
    } else if (kind == Away) {
        room->SetAway(accountId, rest == "1");
    } else {
        MessageStruct m;
        if (m.DeSerialize(rest))
            room->Receive(accountId, std::move(m));
        else
            logDropped(kind, accountId, from, "unreadable message");
    }
    return true;
}

void RoomRelay::seat(char kind, int accountId, const std::string& from, int roomId, const std::string& rest) {
    int seatNumber = 0;
    std::string profile = rest;
    if (kind == Join) {
        const auto space = rest.find(' ');
        // A join body "12 3 P" arrives here as room 12 and rest "3 P", which gives seat 3 and
        // profile P. A return carries no seat number, so its whole rest is the profile.
        if (space == std::string::npos || !TextFields::ParseInt(rest.substr(0, space), seatNumber) ||
            seatNumber < 1 || seatNumber > 4) {
            logDropped(kind, accountId, from, "no seat 1-4");
            return answer(from, accountId, roomId, false);
        }
        profile = rest.substr(space + 1);
    }
    const auto room = lobby.Find(roomId);
    if (!room) {
        logDropped(kind, accountId, from, "no open room " + std::to_string(roomId));
        return answer(from, accountId, roomId, false);
    }
    SessionId link = 0;
    {
        std::lock_guard guard(lock);
        // His older links to this room (through an instance he left) go: this one is his now.
        std::erase_if(links, [&](const auto& entry) {
            return entry.second.accountId == accountId && entry.second.roomId == roomId;
        });
        // The link is stored before the room is asked, so frames the room sends while seating him
        // already find it in Send.
        link = nextLink++;
        links.emplace(link, Link{from, accountId, roomId});
    }
    OnlineRoom::Person person{accountId, link, Json::JsonToPlayerData(profile), this};
    // Everything but the relay itself is captured by value, so the callback still works after this
    // method has returned. A refusal removes the link before the answer goes out.
    auto done = [this, link, from, accountId, roomId](bool seated) {
        if (!seated) {
            std::lock_guard guard(lock);
            links.erase(link);
        }
        answer(from, accountId, roomId, seated);
    };
    if (kind == Join)
        room->Join(std::move(person), seatNumber, std::move(done));
    else
        room->Return(std::move(person), std::move(done));
}

std::optional<SessionId> RoomRelay::linkOf(int accountId, int roomId, const std::string& from) {
    std::lock_guard guard(lock);
    for (const auto& [id, link] : links)
        if (link.accountId == accountId && link.roomId == roomId && link.holder == from) return id;
    return std::nullopt;
}

void RoomRelay::answer(const std::string& to, int accountId, int roomId, bool seated) {
    cluster.Relay(to, Seated, accountId, std::to_string(roomId) + (seated ? " 1" : " 0"));
}

void RoomRelay::KeepOnly(const std::vector<std::string>& liveInstances) {
    // Dropped links are collected under the lock and their rooms told after its release: the mutex
    // is not recursive, and a room that sends during Leave would come back into Send, which takes
    // it.
    std::vector<std::pair<SessionId, Link>> gone;
    {
        std::lock_guard guard(lock);
        for (auto it = links.begin(); it != links.end();) {
            const bool live = std::find(liveInstances.begin(), liveInstances.end(), it->second.holder) !=
                                  liveInstances.end() &&
                              lobby.Find(it->second.roomId);
            if (live) {
                ++it;
                continue;
            }
            gone.emplace_back(*it);
            it = links.erase(it);
        }
    }
    for (const auto& [id, link] : gone) {
        Log::w("relay: instance " + link.holder + " is gone; account " + std::to_string(link.accountId) +
                   " dropped from room " + std::to_string(link.roomId),
               4);
        if (const auto room = lobby.Find(link.roomId)) room->Leave(link.accountId, id);
    }
}

bool RoomRelay::Send(SessionId seat, std::string data) {
    Link link;
    {
        std::lock_guard guard(lock);
        const auto found = links.find(seat);
        if (found == links.end()) return false;
        // A copy, so the lock is not held during the relay and the link may be erased meanwhile.
        link = found->second;
    }
    return cluster.Relay(link.holder, Frame, link.accountId, std::to_string(link.roomId) + " " + data);
}

} // namespace kerno
