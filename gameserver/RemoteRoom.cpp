/*
 * Writes a room of this instance as one space-separated line and reads such a line back into a
 * RemoteRoom, so LineOf and FromLine must keep the same field order.
 */
#include "gameserver/RemoteRoom.h"

#include "base/Log.h"
#include "protocol/TextFields.h"

#include <algorithm>

namespace kerno {

// Robots and free seats hold 0 in accountAt, so without the test for a positive id an account id
// of 0 would match them.
bool RemoteRoom::HasSeatOf(int accountId) const {
    return accountId > 0 && std::find(accountAt.begin(), accountAt.end(), accountId) != accountAt.end();
}

std::string RemoteRoom::LineOf(const OnlineRoom::Listing& l) {
    std::string accounts;
    for (int s = 0; s < 4; ++s) accounts += (s ? "," : "") + std::to_string(l.accountAt[s]);
    return std::to_string(l.roomId) + " " + std::to_string(l.gameType) + " " + std::to_string(l.people) +
           " " + std::to_string(l.lowestFreeSeat) + " " + accounts + " " + l.record;
}

std::optional<RemoteRoom> RemoteRoom::FromLine(const std::string& instance, std::string_view line) {
    const std::vector<std::string> fields = TextFields::Split(line, ' ');
    RemoteRoom room;
    room.instance = instance;
    const std::vector<std::string> accounts =
        fields.size() > 4 ? TextFields::Split(fields[4], ',') : std::vector<std::string>{};
    // The size tests come before the parsing so that no index runs past either list. A free seat
    // of 0 is accepted because it stands for a full table.
    bool read = fields.size() >= 6 && accounts.size() == 4 && TextFields::ParseInt(fields[0], room.roomId) &&
                TextFields::ParseInt(fields[1], room.gameType) &&
                TextFields::ParseInt(fields[2], room.people) &&
                TextFields::ParseInt(fields[3], room.lowestFreeSeat) && room.roomId > 0 &&
                room.lowestFreeSeat >= 0 && room.lowestFreeSeat <= 4;
    for (int s = 0; read && s < 4; ++s) read = TextFields::ParseInt(accounts[s], room.accountAt[s]);
    if (!read) {
        Log::w("lobby: unreadable room of instance " + instance + " in the directory skipped", 5);
        return std::nullopt;
    }
    // The record is the rest of the line, spaces and all.
    std::size_t at = 0;
    // Six fields mean at least five spaces, so find succeeds in each round. For "7 400 2 2 5,0,9,0
    // a b" the position ends at 18 and the record is "a b".
    for (int k = 0; k < 5; ++k) at = line.find(' ', at) + 1;
    room.record = std::string(line.substr(at));
    return room;
}

} // namespace kerno
