/*
 * Runs the static helpers of DataManager on fixed inputs: an interval worked out from the trick,
 * the order and the user id, the shape of an email address, text cutting and padding, and a folder
 * check. The debug flag is static state that changes the interval, so each case sets it before the
 * call.
 */
#include "protocol/DataManager.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

TEST(DataManagerTest, UserInterval) {
    struct Case {
        bool debug;
        int trickNo, order, userId;
        float expected;
    };
    // A negative id gets a far shorter interval: 1.5 or 0.5 for -3, against 7 or more for 1002.
    for (const Case& c : std::vector<Case>{{false, 0, 1, 1002, 21},
                                           {false, 3, 2, 1002, 12},
                                           {true, 3, 1, 1002, 7},
                                           {true, 0, 2, 1002, 20},
                                           {false, 5, 1, -3, 1.5f},
                                           {false, 5, 2, -3, 0.5f}}) {
        DataManager::isDebugMode = c.debug;
        EXPECT_FLOAT_EQ(DataManager::GetUserInterval(c.trickNo, c.order, c.userId), c.expected)
            << c.trickNo << "," << c.order << "," << c.userId;
    }
    // The flag outlives this test, and leaving it true would change the intervals seen by later
    // tests in the same process.
    DataManager::isDebugMode = false;
}

TEST(DataManagerTest, Email) {
    struct Case {
        const char* email;
        bool valid;
    };
    // An empty address passes, as do non-Latin letters, but a four-letter ending such as "info" is
    // refused.
    for (const Case& c : std::vector<Case>{{"", true},
                                           {"jean.le-roy@mail-box.co.uk", true},
                                           {"a@b.com", true},
                                           {"a@b.info", false},
                                           {"a@localhost", false},
                                           {"jean roy@mail.com", false},
                                           {"سامي@بريد.كوم", true},
                                           {"@mail.com", false}}) {
        EXPECT_EQ(DataManager::IsValidEmail(c.email), c.valid) << c.email;
    }
}

TEST(DataManagerTest, CharacterCountingTextFunctions) {
    EXPECT_EQ(DataManager::FixedLengthString("abc", 5), "abc  ");
    EXPECT_EQ(DataManager::FixedLengthString("abcdef", 4), "abcd");
    // Three characters but six UTF-8 bytes: counting bytes would cut the text instead of adding
    // one space.
    EXPECT_EQ(DataManager::FixedLengthString("éèà", 4), "éèà ");
    EXPECT_EQ(DataManager::FixedLengthString("مرحبا", 2), "مر");
    EXPECT_EQ(DataManager::StrRight("abcdef", 2), "ef");
    EXPECT_EQ(DataManager::StrLeft("ab", 5), "ab");
    // Each emoji is four UTF-8 bytes and two UTF-16 units, so only counting whole code points
    // keeps two of them.
    EXPECT_EQ(DataManager::StrLeft("😀😁😂", 2), "😀😁");
    EXPECT_EQ(DataManager::StrRight("😀😁😂", 1), "😂");
    EXPECT_EQ(DataManager::StrRight("", 3), "");
}

TEST(DataManagerTest, DirectoryExists) {
    EXPECT_TRUE(DataManager::CheckDirectoryExists("/"));
    EXPECT_FALSE(DataManager::CheckDirectoryExists("/no/such/folder/here"));
}

} // namespace
} // namespace kerno
