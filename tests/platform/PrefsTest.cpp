/*
 * Checks the static Prefs store and the JSON file behind it: typed reads with defaults, corrupt
 * files, needless writes and failed writes. Prefs::Reset plays the part of a restart, dropping the
 * values in memory so that the next read comes from the file. Tests that look at the disk
 * therefore call it between setting and reading.
 */
#include "platform/Prefs.h"

#include "base/Log.h"
#include "tests/base/TempDataDir.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace kerno {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    // The data member is built before this body runs, so the temporary folder already exists at
    // the reset.
    PrefsTest() { Prefs::Reset(); }
    ~PrefsTest() override {
        Prefs::Reset();
        // Tests install sinks that may capture their local variables by reference, so one that
        // prints to stderr replaces them.
        Log::SetConsoleSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    }
    TempDataDir data;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    EXPECT_TRUE(Prefs::SetInt("CashMoney", 35));
    EXPECT_TRUE(Prefs::SetFloat("MusicVolume", 0.2f));
    EXPECT_TRUE(Prefs::SetString("Renderer", "opengl"));
    EXPECT_TRUE(Prefs::SetInt("Background-Id", 2));
    // The deletion has to reach the file too, or the key would be back after the reset.
    EXPECT_TRUE(Prefs::DeleteKey("Background-Id"));
    Prefs::Reset();
    EXPECT_EQ(Prefs::GetInt("CashMoney", 20), 35);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume", 0.5f), 0.2f);
    EXPECT_EQ(Prefs::GetString("Renderer"), "opengl");
    EXPECT_FALSE(Prefs::HasKey("Background-Id"));
    EXPECT_EQ(Prefs::GetInt("Background-Id", 1), 1);
}

TEST_F(PrefsTest, AbsentKeysAndOtherKindsGiveTheDefault) {
    Prefs::SetFloat("SoundsVolume", 0.5f);
    Prefs::SetInt("PlayLevel", 3);
    Prefs::SetString("Name", "x");
    EXPECT_EQ(Prefs::GetInt("CashMoney", 20), 20);
    EXPECT_EQ(Prefs::GetInt("SoundsVolume", 7), 7) << "a real is not read as an integer";
    EXPECT_FLOAT_EQ(Prefs::GetFloat("PlayLevel", 0), 3.f) << "an integer reads as a real";
    EXPECT_EQ(Prefs::GetString("PlayLevel", "none"), "none");
    EXPECT_EQ(Prefs::GetInt("Name", -1), -1);
}

TEST_F(PrefsTest, CorruptFileIsLoggedSetAsideAndReplaced) {
    // The last one nests 200,000 deep: refused before it is read, it could not be written back.
    const std::string deep = "{\"CashMoney\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    for (const std::string& content :
         {std::string("{\"CashMoney\": 5"), std::string("[1, 2]"), std::string("\xff\xfe garbage"), deep}) {
        // Without this, the value set in the previous round would answer from memory and the new
        // content would not be read.
        Prefs::Reset();
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the read below.
        std::ofstream(Prefs::FilePath(), std::ios::binary) << content;
        std::string logged;
        Log::SetConsoleSink([&](const std::string& line) { logged += line; });
        EXPECT_EQ(Prefs::GetInt("CashMoney", 20), 20) << content.substr(0, 20);
        EXPECT_NE(logged.find("Prefs.json is not a JSON object"), std::string::npos) << logged;
        std::filesystem::path aside = Prefs::FilePath();
        // += appends to the file name itself, giving Prefs.json.corrupt, where /= would add a path
        // component.
        aside += ".corrupt";
        EXPECT_TRUE(std::filesystem::exists(aside)) << "the unreadable file is kept for inspection";
        EXPECT_TRUE(Prefs::SetInt("CashMoney", 40));
        Prefs::Reset();
        EXPECT_EQ(Prefs::GetInt("CashMoney", 20), 40);
        std::filesystem::remove(Prefs::FilePath());
    }
}

// Opening a screen sets the values it shows again: an unchanged value must not rewrite the file.
TEST_F(PrefsTest, OnlyAChangedValueRewritesTheFile) {
    ASSERT_TRUE(Prefs::SetInt("PlayLevel", 2));
    ASSERT_TRUE(Prefs::SetFloat("MusicVolume", 0.5f));
    // With the file gone, any write shows up as the file's return.
    std::filesystem::remove(Prefs::FilePath());
    EXPECT_TRUE(Prefs::SetInt("PlayLevel", 2));
    EXPECT_TRUE(Prefs::SetFloat("MusicVolume", 0.5f));
    EXPECT_FALSE(std::filesystem::exists(Prefs::FilePath()));
    // Equality covers the kind as well as the number, so 2 stored as a real replaces 2 stored as
    // an integer.
    EXPECT_TRUE(Prefs::SetFloat("PlayLevel", 2)); // same number, other kind: written as asked
    EXPECT_TRUE(std::filesystem::exists(Prefs::FilePath()));
    Prefs::Reset();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("PlayLevel", 0), 2);
}

TEST_F(PrefsTest, UnwritableFolderReportsFailureAndKeepsTheValue) {
    Config::SetDataRoot(data.path / "missing" / "deeper");
    std::filesystem::create_directories(data.path / "missing");
    // A regular file now holds the folder's name, so no folder can be created there and the write
    // must fail.
    std::ofstream(data.path / "missing" / "deeper") << "a file where the folder should be";
    Log::SetConsoleSink([](const std::string&) {});
    EXPECT_FALSE(Prefs::SetInt("CashMoney", 9));
    // The false above concerns the disk alone: the value stays in memory and wins over the default
    // of 20.
    EXPECT_EQ(Prefs::GetInt("CashMoney", 20), 9);
}

} // namespace
} // namespace kerno
