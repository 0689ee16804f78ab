/*
 * Checks translation lookup, Arabic shaping and the list of missing keys, first on a small
 * resource written by the fixture, then on the shipped one. LoadLanguage fills the table
 * I18n::Fields, and the Translate calls answer from it, marking or logging what they miss.
 * Language, assets folder, scene name and console sink are global, so whatever a test changes has
 * to be put back for the next.
 */
#include "base/I18n.h"

#include "base/Log.h"
#include "tests/base/ReadAll.h"
#include "tests/base/TempDataDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <vector>

namespace kerno {
namespace {

// A resource in the test's own assets folder, console lines captured.
class I18nTest : public ::testing::Test {
protected:
    // Mixes both line endings and gives "Twice" two French lines, so that loading meets these
    // cases in every test of the fixture. The sink is set first, to catch whatever loading logs.
    void SetUp() override {
        Log::SetConsoleSink([this](const std::string& line) { console.push_back(line); });
        I18n::assetsDir = data.path / "assets";
        std::filesystem::create_directories(I18n::assetsDir / "I18n");
        WriteResource("# greetings\r\n"
                      "Hello\r\n"
                      "EN=Hello\r\n"
                      "FR=Bonjour\r\n"
                      "\r\n"
                      "Equation\n"
                      "FR=a=b\n"
                      "Twice\n"
                      "FR=first\n"
                      "FR=second\n"
                      "Hearts\n"
                      "FR=♥ 10\n"
                      "Suits\n"
                      "FR=♦♠♣\n"
                      "Word\n"
                      "FR=mot\n"
                      "AR=كتب\n");
    }
    // The sink captured this fixture, so it must be replaced before the fixture goes. The assets
    // folder returns to "assets", which the test of the shipped resource relies on.
    void TearDown() override {
        Log::SetConsoleSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
        I18n::assetsDir = "assets";
        I18n::activeSceneName = nullptr;
        I18n::ToTranslate::isCollecting = false;
        I18n::LoadLanguage("");
    }
    // Binary mode keeps the line endings exactly as given on every platform.
    void WriteResource(const std::string& text) {
        std::ofstream(I18n::assetsDir / "I18n" / "Traduction.txt", std::ios::binary) << text;
    }
    // Looks for a part of a line, so a test need not know what surrounds the message.
    bool Logged(const std::string& text) const {
        return std::any_of(console.begin(), console.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    TempDataDir data;
    std::vector<std::string> console;
};

TEST_F(I18nTest, TranslatesKeysOfTheChosenLanguage) {
    I18n::LoadLanguage("FR");
    struct Case {
        std::string key, expected;
    };
    // A missing key comes back with " **" behind it. Keys are not trimmed: "Hello " misses, and
    // its own space plus the marker's makes two. A key of spaces only gives nothing. Only the
    // first equals sign splits, so "FR=a=b" keeps "a=b".
    std::vector<Case> cases = {
        {"Hello", "Bonjour"},
        {"Bye", "Bye **"},
        {"Equation", "a=b"},
        {"Twice", "first"},
        {"Hearts", "<size=45><color=red>♥</color></size> 10"},
        {"Suits", "<size=45><color=red>♦</color></size><size=45><color=black>♠</color></size>♣"},
        {"   ", ""},
        {"Hello ", "Hello  **"},
    };
    for (const auto& c : cases) EXPECT_EQ(I18n::Translate(c.key), c.expected) << c.key;
    // Hello, Equation, Twice, Hearts, Suits and Word; the second line of Twice adds no entry.
    EXPECT_EQ(I18n::Fields.size(), 6u);
    // The line number counts from zero: "FR=second" is the tenth line of the resource.
    EXPECT_TRUE(Logged("**** Traduction Error adding: line=9   key=Twice    valeur=second"));
    EXPECT_TRUE(Logged("LoadLanguage NbKey=6"));
    EXPECT_TRUE(Logged("*** Translate Error on:Bye"));
}

// Unlike a missing key in a chosen language, a missing language adds no marker.
TEST_F(I18nTest, WithoutALanguageKeysComeBackUnmarked) {
    I18n::LoadLanguage("");
    EXPECT_TRUE(I18n::Fields.empty());
    EXPECT_EQ(I18n::Translate("Hello"), "Hello");
    EXPECT_EQ(I18n::Translate("Bye"), "Bye");
}

// The first load fills the table, so the second one has to empty it even though there is no file
// to read. The language still counts as chosen, hence the marker.
TEST_F(I18nTest, MissingResourceLeavesAnEmptyTable) {
    I18n::LoadLanguage("FR");
    std::filesystem::remove(I18n::assetsDir / "I18n" / "Traduction.txt");
    I18n::LoadLanguage("FR");
    EXPECT_TRUE(I18n::Fields.empty());
    EXPECT_TRUE(Logged("*** File not found for I18n: Assets/Resources/I18n/Traduction.txt"));
    EXPECT_EQ(I18n::Translate("Hello"), "Hello **");
}

TEST_F(I18nTest, ArabicTranslationsComeOutJoinedRightToLeft) {
    I18n::LoadLanguage("AR");
    // kaf initial, teh medial, beh final — written right to left.
    EXPECT_EQ(I18n::Translate("Word"), "\uFE90\uFE98\uFEDB");
}

TEST_F(I18nTest, ShapesArabicLineByLine) {
    struct Case {
        std::string text;
        bool tashkeel, hinduNumbers;
        std::string expected;
    };
    // The two flags keep the vowel marks and switch to Hindu digits. In "كتب 12" the number moves
    // to the left of the word, but its digits keep their own order.
    std::vector<Case> cases = {
        {"كتب", true, false, "\uFE90\uFE98\uFEDB"},
        // lam + alef is one ligature, with no filler left behind
        {"لا", true, false, "\uFEFB"},
        {"كتب 12", true, false, "12 \uFE90\uFE98\uFEDB"},
        {"كتب 12", true, true, "١٢ \uFE90\uFE98\uFEDB"},
        {"كَتَبَ", false, false, "\uFE90\uFE98\uFEDB"},
        // each mark stays after its letter, for a renderer drawing left to right
        {"كَتَبَ", true, false, "\uFE90\u064E\uFE98\u064E\uFEDB\u064E"},
        {"Score 10", true, false, "Score 10"},
        {"كتب\nلا", true, false, "\uFE90\uFE98\uFEDB\n\uFEFB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(I18n::ShapeArabic(c.text, c.tashkeel, c.hinduNumbers), c.expected) << c.text;
}

TEST_F(I18nTest, ElementTextsInArabicKeepOrLogMissingKeys) {
    I18n::LoadLanguage("AR");
    EXPECT_EQ(I18n::TranslatePlainText("Word"), "\uFE90\uFE98\uFEDB");
    EXPECT_EQ(I18n::TranslateRichText("Word"), "\uFE90\uFE98\uFEDB");
    // A missing key: the plain element shapes its own text, the rich one keeps it as it was.
    EXPECT_EQ(I18n::TranslatePlainText("لا"), "\uFEFB");
    EXPECT_TRUE(Logged("AR Tranlaste error on: لا"));
    EXPECT_EQ(I18n::TranslateRichText("لا"), "لا");
    EXPECT_TRUE(Logged("Err Traduction لا: "));

    // In French nothing is shaped: a known key gives its translation, a missing one the usual
    // marker.
    I18n::LoadLanguage("FR");
    EXPECT_EQ(I18n::TranslatePlainText("Hello"), "Bonjour");
    EXPECT_EQ(I18n::TranslateRichText("Nope"), "Nope **");
}

TEST_F(I18nTest, CollectsEachMissingKeyOnceWhenCollecting) {
    I18n::LoadLanguage("FR");
    I18n::activeSceneName = [] { return std::string("Game"); };
    // A miss while collecting is off writes no file and is not remembered: the same key is still
    // written once collecting starts.
    I18n::Translate("Bye");
    const auto file = Config::GetDataPath() / "A_traduire_FR.txt";
    EXPECT_FALSE(std::filesystem::exists(file));

    I18n::ToTranslate::isCollecting = true;
    I18n::Translate("Bye");
    I18n::Translate("Later");
    I18n::Translate("Bye");
    // Three misses give two lines, in the order first met, each with the scene name in front.
    EXPECT_EQ(ReadAll(file), "Game:Bye\nGame:Later\n");
}

TEST(I18nText, ReversesCodePoints) {
    EXPECT_EQ(I18n::ArabicInverse("abc"), "cba");
    // These characters take two, three and one bytes in UTF-8; turning the bytes round would break
    // the first two.
    EXPECT_EQ(I18n::ArabicInverse("é♥a"), "a♥é");
    EXPECT_EQ(I18n::ArabicInverse(""), "");
}

// Country and encoding do not matter, but "@latin" does. Hebrew and Indonesian get the older codes
// IW and IN, and a locale that is empty or unknown falls back to EN.
TEST(I18nText, MapsSystemLocalesToLanguageCodes) {
    std::vector<std::pair<std::string, std::string>> cases = {
        {"fr_FR.UTF-8", "FR"}, {"ar_EG", "AR"}, {"he_IL.UTF-8", "IW"}, {"id_ID", "IN"},
        {"be_BY", "BY"},       {"nb_NO", "NO"}, {"sr_RS@latin", "SH"}, {"pt_BR", "PT"},
        {"C", "EN"},           {"", "EN"},      {"xx_YY", "EN"},       {"vi_VN", "VI"},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(I18n::CodeFromLocale(locale), code) << locale;
}

// The shipped resource: every key has its nine translations, none twice.
TEST(I18nResource, EveryKeyHasAllNineLanguages) {
    const std::vector<std::string> languages = {"AR", "DE", "EN", "ES", "FR", "IT", "PT", "RU", "TR"};
    std::vector<std::string> errors;
    Log::SetConsoleSink([&](const std::string& line) {
        // Catches duplicate lines and a missing file, both of which LoadLanguage only logs.
        if (line.find("Traduction Error") != std::string::npos || line.find("not found") != std::string::npos)
            errors.push_back(line);
    });
    // Holds the keys of the first language loaded, which is AR; the others are compared with that
    // set.
    std::set<std::string> englishKeys;
    for (const auto& lang : languages) {
        I18n::LoadLanguage(lang);
        std::set<std::string> keys;
        for (const auto& [key, text] : I18n::Fields) {
            keys.insert(key);
            EXPECT_FALSE(text.empty()) << lang << " " << key;
        }
        if (englishKeys.empty()) englishKeys = keys;
        EXPECT_EQ(keys, englishKeys) << lang;
    }
    Log::SetConsoleSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
    I18n::LoadLanguage("");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Named keys are needed as well: if every language loaded empty, the comparisons above would
    // all pass.
    for (const char* key : {"NewGame", "GameOver", "LoginIncorrect", "TryingConnect", "UpdateYourGame",
                            "PlayerDisconnectedByServer", "Hand", "Msg01", "Please choose your Password"})
        EXPECT_TRUE(englishKeys.count(key)) << key;
}

} // namespace
} // namespace kerno
