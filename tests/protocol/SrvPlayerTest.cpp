/*
 * Checks the nickname rules, the starting state of a server-side player, and the text form of a
 * sorted score, four values separated by colons. Unlike the message records, a score that fails to
 * read keeps all its former values.
 */
#include "protocol/SrvPlayer.h"

#include "protocol/SortedScore.h"
#include "tests/base/LogCapture.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

TEST(SrvPlayerTest, Nicknames) {
    struct Case {
        const char* name;
        bool valid;
    };
    // Letters and digits of other scripts pass, as does an empty name, while a space, an
    // underscore, an emoji or broken UTF-8 is refused. "KERim" fails but "aKer" passes.
    for (const Case& c : std::vector<Case>{{"Player2", true},
                                           {"لاعب", true},
                                           {"Игрок٣", true},
                                           {"", true},
                                           {"Auto7", false},
                                           {"KERim", false},
                                           {"aKer", true},
                                           {"Card_1", false},
                                           {"two words", false},
                                           {"SuperSexy", false},
                                           {"ZOBi", false},
                                           {"LeManiak", false},
                                           {"maniaques", false},
                                           {"😀smile", false},
                                           {"bad\xff", false}})
        EXPECT_EQ(SrvPlayer::IsValidNickname(c.name), c.valid) << c.name;
}

TEST(SrvPlayerTest, StartsInNoRoomWithADefaultProfile) {
    SrvPlayer player;
    EXPECT_EQ(player.RoomId, -1);
    EXPECT_EQ(player.profile.Id, 0);
    EXPECT_EQ(SrvPlayer::str(-99), "");
    EXPECT_EQ(SrvPlayer::str(12), "12");
}

TEST(SortedScoreTest, TextForm) {
    SortedScore s;
    ASSERT_TRUE(s.DeSerialize("1002:-12:1:O"));
    EXPECT_EQ(s, (SortedScore{1002, -12, 1, "O"}));
    EXPECT_EQ(s.Serialize(), "1002:-12:1:O");
    // A number that cannot be read becomes 0 and the fifth piece is ignored, so the read still
    // succeeds.
    ASSERT_TRUE(s.DeSerialize("x:5:2:N:extra"));
    EXPECT_EQ(s, (SortedScore{0, 5, 2, "N"}));

    LogCapture log;
    // Three values are one too few, and none of 7, 8 or 9 may reach the score left by the previous
    // read.
    EXPECT_FALSE(s.DeSerialize("7:8:9"));
    EXPECT_EQ(s, (SortedScore{0, 5, 2, "N"}));
}

} // namespace
} // namespace kerno
