/*
 * Checks the text form of game statistics: seven values joined by stars, each record closed by a
 * slash. Reading gives an optional list, which is empty of value and logged about when one record
 * is bad, while an empty text is a valid empty list.
 */
#include "protocol/GameStats.h"

#include "tests/base/LogCapture.h"

#include <gtest/gtest.h>
#include <locale>

namespace kerno {
namespace {

TEST(GameStatsTest, TextFormOfAList) {
    std::vector<GameStats> list = {{0, 1002, 35, 1.5f, 12, 7, 5}, {6, 1002, 4, 1, 3, 1, 2}};
    EXPECT_EQ(GameStats::GameStatsToString(list), "0*1002*35*1.5*12*7*5/6*1002*4*1*3*1*2/");
    EXPECT_EQ(GameStats::StringToGameStats(GameStats::GameStatsToString(list)), list);
    EXPECT_EQ(GameStats::GameStatsToString({}), "");
    EXPECT_EQ(GameStats::StringToGameStats(""), std::vector<GameStats>{});
}

TEST(GameStatsTest, ReadingSkipsEmptyPiecesAndAcceptsBothDecimalMarks) {
    // The level "2,5" must read as 2.5, and the doubled and leading slashes add no record.
    auto list = GameStats::StringToGameStats("/5*7*10*2*3*2*1//1*7*0*2,5*0*0*0/");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], (GameStats{5, 7, 10, 2, 3, 2, 1}));
    EXPECT_FLOAT_EQ((*list)[1].PlayerLevel, 2.5f);
}

TEST(GameStatsTest, AnUnreadablePieceFailsTheWholeText) {
    // In turn: a letter in a whole number, six values instead of seven, a bad second record after
    // a good first, and a fraction in a whole number.
    for (const char* text :
         {"5*7*x*2*3*2*1/", "5*7*10*2*3*2/", "0*1*2*3*4*5*6/5*7*10*lvl*3*2*1/", "5*7*10*2*3*2*1.5/"}) {
        LogCapture log;
        EXPECT_FALSE(GameStats::StringToGameStats(text)) << text;
        EXPECT_TRUE(log.Contains("StringToGameStats")) << text;
    }
}

// A locale whose decimal mark is ",", as on many players' phones.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(GameStatsTest, LevelUsesAPointWhateverTheLocale) {
    // The new locale takes ownership of the facet, so nothing here deletes it.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    std::string text = GameStats::GameStatsToString({{1, 2, 3, 0.75f, 4, 5, 6}});
    auto back = GameStats::StringToGameStats(text);
    // Restored before the checks, because a failing ASSERT leaves the test at once and would keep
    // the comma for later tests.
    std::locale::global(previous);
    EXPECT_EQ(text, "1*2*3*0.75*4*5*6/");
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->at(0).PlayerLevel, 0.75f);
}

} // namespace
} // namespace kerno
