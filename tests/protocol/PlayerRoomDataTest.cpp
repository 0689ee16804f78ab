/*
 * Checks the text that describes a game room: its id, its game type and eight groups of four
 * values, one value per seat. Serialize builds it from four player profiles and the scores, and
 * DeSerialize fills the seat arrays of a room that starts out holding four robots. A short text
 * makes the read fail but keeps the values already read, so a failed room is partly filled.
 */
#include "protocol/PlayerRoomData.h"

#include "tests/base/LogCapture.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

// A positive id makes a person with an address and a photo; other ids make a robot with a blank
// address and the "Auto" avatar type.
PlayerData Player(int id, const std::string& nick, const std::string& country, const std::string& level) {
    PlayerData p;
    p.Id = id;
    p.NickName = nick;
    p.IP_port = id > 0 ? "10.0.0." + std::to_string(id) : "";
    p.PlayerAvatarType = id > 0 ? "Photo" : "Auto";
    p.PlayerAvatarFileName = "A" + std::to_string(id);
    p.PlayerCountryCode = country;
    p.PlayerLevels = level;
    return p;
}

// Seat 2 is a robot whose record still carries a country code.
std::string RoomText() {
    return PlayerRoomData::Serialize(17, 1, Player(1002, "Sami", "LB", "3"), Player(-2, "Auto 2", "FR", "0"),
                                     Player(1005, "Léa", "FR", "x"), Player(1009, "Ali", "TN", "12"),
                                     {41, -3, 0, 7});
}

TEST(PlayerRoomDataTest, TextFormHasThirtyFourValuesEachFollowedByTheSeparator) {
    // Two room values and eight groups of four make thirty-four. Values are grouped by kind, not
    // by seat, and the robot's blank address shows as two stars in a row.
    EXPECT_EQ(RoomText(),
              "17*1*1002*-2*1005*1009*41*-3*0*7*Sami*Auto 2*Léa*Ali*10.0.0.1002**10.0.0.1005*10.0.0.1009*"
              "Photo*Auto*Photo*Photo*A1002*A-2*A1005*A1009*LB*FR*FR*TN*3*0*x*12*");
}

TEST(PlayerRoomDataTest, ReadingFillsTheSeatsAndDropsRobotCountries) {
    PlayerRoomData room;
    ASSERT_TRUE(room.DeSerialize(RoomText()));
    EXPECT_EQ(room.room_id, 17);
    EXPECT_EQ(room.typeGame, 1);
    EXPECT_EQ(room.PlayerIds, (std::array<int, 4>{1002, -2, 1005, 1009}));
    EXPECT_EQ(room.scores, (std::array<int, 4>{41, -3, 0, 7}));
    EXPECT_EQ(room.Nicknames[2], "Léa");
    EXPECT_EQ(room.IP_port[1], "");
    EXPECT_EQ(room.TypeAvatars[1], "Auto");
    EXPECT_EQ(room.AvatarNames[3], "A1009");
    // The writer passes on the robot's "FR" as it stands; the reader is what blanks it.
    EXPECT_EQ(room.CountryCodes, (std::array<std::string, 4>{"LB", "", "FR", "TN"}));
    EXPECT_EQ(room.GradeLevels, (std::array<int, 4>{3, 0, 0, 12})); // "x" reads as 0
    EXPECT_EQ(room.PlayerCount(), 3);
}

TEST(PlayerRoomDataTest, ShortTextFailsAndKeepsWhatWasRead) {
    std::string text = RoomText();
    std::size_t cut = 0;
    // Each pass moves just past one more star, so the cut falls right after the twentieth value
    // and its separator.
    for (int values = 0; values < 20; ++values) cut = text.find('*', cut) + 1;
    PlayerRoomData room;
    LogCapture log;
    EXPECT_FALSE(room.DeSerialize(text.substr(0, cut)));
    EXPECT_TRUE(log.Contains("****** DeSerialize Error on 17*1*"));
    EXPECT_EQ(room.Nicknames[3], "Ali");       // value 14
    EXPECT_EQ(room.IP_port[2], "10.0.0.1005"); // value 17
    EXPECT_EQ(room.IP_port[3], "10.0.0.1009"); // value 18 ...
    EXPECT_EQ(room.TypeAvatars[1], "Auto");    // value 20
    EXPECT_EQ(room.TypeAvatars[2], "Auto");    // not reached: default
    EXPECT_EQ(room.GradeLevels[0], 0);

    // 33 values: still one short.
    EXPECT_FALSE(room.DeSerialize(text.substr(0, text.rfind('*', text.size() - 2) + 1)));
}

TEST(PlayerRoomDataTest, DefaultsAreFourRobots) {
    PlayerRoomData room;
    EXPECT_EQ(room.PlayerCount(), 0);
    EXPECT_EQ(room.Nicknames[3], "Auto 4");
    EXPECT_EQ(room.AvatarNames[0], "R01");
}

} // namespace
} // namespace kerno
