/*
 * Packs a room's four seats into one separated text and unpacks it into a record. Serialize takes
 * its values from four profiles and a score array, property by property across the seats;
 * DeSerialize builds a list of small steps in that same order and runs one per value. The two
 * orders are written out separately, so a change to one must be made in the other and in
 * ValueCount.
 */
#include "protocol/PlayerRoomData.h"

#include "protocol/DataManager.h"
#include "protocol/TextFields.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kerno {

namespace {

// Room and type, then eight groups of four seats: 2 + 8 * 4 = 34. DeSerialize indexes its steps up
// to this count, so it must not exceed the number of steps pushed.
constexpr std::size_t ValueCount = 34;

} // namespace

std::string PlayerRoomData::Serialize(int RoomId, int typeGame, const PlayerData& player1,
                                      const PlayerData& player2, const PlayerData& player3,
                                      const PlayerData& player4, const std::array<int, 4>& Scores) {
    const std::array<const PlayerData*, 4> players = {&player1, &player2, &player3, &player4};
    const std::string& sep = DataManager::MSG_SEP_ROOM1;
    std::string out = std::to_string(RoomId) + sep + std::to_string(typeGame) + sep;
    // Writes one property for all four seats before the next property starts.
    auto each = [&](auto value) {
        for (const PlayerData* p : players) out += value(*p) + sep;
    };
    each([](const PlayerData& p) { return std::to_string(p.Id); });
    for (int score : Scores) out += std::to_string(score) + sep;
    each([](const PlayerData& p) { return p.NickName; });
    each([](const PlayerData& p) { return p.IP_port; });
    each([](const PlayerData& p) { return p.PlayerAvatarType; });
    each([](const PlayerData& p) { return p.PlayerAvatarFileName; });
    each([](const PlayerData& p) { return p.PlayerCountryCode; });
    each([](const PlayerData& p) { return p.PlayerLevels; });
    return out;
}

bool PlayerRoomData::DeSerialize(std::string_view text) {
    std::vector<std::string> v = TextFields::Split(text, DataManager::MSG_SEP_ROOM1[0]);
    // A full text splits into 35 pieces, the last one empty. Only one piece is dropped, so an
    // empty 34th value still counts.
    if (!v.empty() && v.back().empty()) v.pop_back(); // after the last value's separator: no value
    // The values in text order; each step reads one.
    std::vector<std::function<void(std::string&)>> steps;
    steps.push_back([this](std::string& s) { room_id = TextFields::IntOrZero(s); });
    steps.push_back([this](std::string& s) { typeGame = TextFields::IntOrZero(s); });
    auto ints = [&](std::array<int, 4>& field) {
        // The steps keep references to this record's own elements and run before the method
        // returns, so the references stay valid.
        for (int& f : field) steps.push_back([&f](std::string& s) { f = TextFields::IntOrZero(s); });
    };
    auto texts = [&](std::array<std::string, 4>& field) {
        for (std::string& f : field) steps.push_back([&f](std::string& s) { f = std::move(s); });
    };
    ints(PlayerIds);
    ints(scores);
    texts(Nicknames);
    texts(IP_port);
    texts(TypeAvatars);
    texts(AvatarNames);
    // Tests PlayerIds, which the earlier steps have already filled; the ids must stay ahead of the
    // countries in the text. A seat with id -2 gets "" whatever was sent.
    for (std::size_t seat = 0; seat < 4; ++seat)
        steps.push_back(
            [this, seat](std::string& s) { CountryCodes[seat] = PlayerIds[seat] > 0 ? std::move(s) : ""; });
    // Levels are text in the profile but integers here; one that does not read as a number becomes
    // 0.
    ints(GradeLevels);

    for (std::size_t i = 0; i < ValueCount; ++i) {
        if (i >= v.size()) {
            TextFields::LogTooFewPieces(text, v.size(), ValueCount);
            return false;
        }
        steps[i](v[i]);
    }
    return true;
}

int PlayerRoomData::PlayerCount() const {
    return static_cast<int>(std::count_if(PlayerIds.begin(), PlayerIds.end(), [](int id) { return id > 0; }));
}

} // namespace kerno
