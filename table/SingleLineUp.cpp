/*
 * Draws the robots of a single-mode table and carries them through a parameter text. Draw makes
 * them around the local player, ToParam writes them with that player in the fourth place, and
 * FromParam rebuilds them, or returns nothing if the text does not fit this line-up.
 */
#include "table/SingleLineUp.h"

#include "base/I18n.h"
#include "profile/ProfileManager.h"
#include "protocol/PlayerRoomData.h"
#include "rules/Auto.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kerno {

namespace {

// A draw none of the taken ones equals (redrawn a bounded number of times; the lists are long), added
// to them.
std::string DrawDistinct(const std::function<std::string()>& draw, std::vector<std::string>& taken) {
    std::string v = draw();
    // After 64 redraws a repeat is accepted and made distinct below by a number: a taken "Sam"
    // becomes "Sam 2", then "Sam 3".
    for (int tries = 0; tries < 64 && std::find(taken.begin(), taken.end(), v) != taken.end(); ++tries)
        v = draw();
    const std::string drawn = v;
    for (int n = 2; std::find(taken.begin(), taken.end(), v) != taken.end(); ++n)
        v = drawn + " " + std::to_string(n);
    taken.push_back(v);
    return v;
}

} // namespace

PlayerData SingleLineUp::Local() {
    PlayerData me = ProfileManager::player.profile;
    if (me.NickName.empty()) me.NickName = I18n::Translate("Player") + " 4";
    return me;
}

SingleLineUp::Robots SingleLineUp::Draw(const PlayerData& local) {
    Robots robots;
    // Seeded with the player's own name and picture, so no robot can repeat them.
    std::vector<std::string> names{local.NickName}, pictures{local.PlayerAvatarFileName};
    for (int i = 0; i < 3; ++i) {
        const std::string genre = i == 0 ? "M" : "W";
        PlayerData& robot = robots[i];
        robot.Id = -(i + 1);
        robot.NickName = DrawDistinct([&] { return Auto::GetRandomNickname(genre); }, names);
        robot.PlayerAvatarType = "Robot";
        robot.PlayerAvatarFileName =
            DrawDistinct([&] { return Auto::GetRandomRobotImageName(genre); }, pictures);
    }
    return robots;
}

std::string SingleLineUp::ToParam(const Robots& robots, const PlayerData& local, int typeGame) {
    return PlayerRoomData::Serialize(0, typeGame, robots[0], robots[1], robots[2], local, {0, 0, 0, 0});
}

std::optional<SingleLineUp::Robots> SingleLineUp::FromParam(const std::string& param,
                                                            const std::string& localName) {
    PlayerRoomData room;
    // Only a text with room id 0 and this player's name in the last place is accepted.
    if (param.empty() || !room.DeSerialize(param) || room.room_id != 0 || room.Nicknames[3] != localName)
        return std::nullopt;
    Robots robots;
    for (int i = 0; i < 3; ++i) {
        // One seat that does not match rejects the whole text, so a partly filled line-up is never
        // returned.
        if (room.PlayerIds[i] != -(i + 1) || room.TypeAvatars[i] != "Robot" || room.Nicknames[i].empty())
            return std::nullopt;
        robots[i].Id = room.PlayerIds[i];
        robots[i].NickName = room.Nicknames[i];
        robots[i].PlayerAvatarType = "Robot";
        robots[i].PlayerAvatarFileName = room.AvatarNames[i];
    }
    return robots;
}

} // namespace kerno
