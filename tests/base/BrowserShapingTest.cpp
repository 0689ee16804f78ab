// The web build's Arabic shaping (a table and the needed part of the bidirectional algorithm) must
// give what fribidi gives on the desktop, since the same text layout draws both.
#include "base/ArabicShaping.h"
#include "tests/base/ReadAll.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kerno {

// base/ArabicShaping_Web.cpp, compiled into this test under this name.
class BrowserArabicShaping {
public:
    static std::string ShapeLine(std::string_view line, bool tashkeel, bool hinduNumbers);
};

namespace {

std::vector<std::string> ArabicTranslations() {
    std::vector<std::string> lines;
    std::string all = ReadAll("assets/I18n/Traduction.txt");
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("AR=")) lines.push_back(line.substr(3));
        start = end + 1;
    }
    return lines;
}

TEST(BrowserShapingTest, EveryArabicTranslationComesOutAsFribidiShapesIt) {
    std::vector<std::string> lines = ArabicTranslations();
    ASSERT_GT(lines.size(), 100u);
    for (const std::string& line : lines)
        for (bool tashkeel : {true, false})
            EXPECT_EQ(BrowserArabicShaping::ShapeLine(line, tashkeel, false),
                      ArabicShaping::ShapeLine(line, tashkeel, false))
                << line;
}

TEST(BrowserShapingTest, MixedTextsMarksLigaturesAndDigitsAsFribidi) {
    const std::vector<std::string> texts = {
        "كتب",          "لا",          "لأن",     "فَعَلَ",  "كتب 12",     "Score 10",
        "مرحبا Kerno!", "Kerno مرحبا", "(نعم)",   "«لا»", "النقاط: 31", "ـــ",
        "سلام، عليكم.", "a - ب - c",   "١٢ و 34", "",     "ء",          "لـا",
    };
    for (const std::string& text : texts)
        for (bool hindu : {false, true})
            EXPECT_EQ(BrowserArabicShaping::ShapeLine(text, true, hindu),
                      ArabicShaping::ShapeLine(text, true, hindu))
                << text;
}

} // namespace
} // namespace kerno
