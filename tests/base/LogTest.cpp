/*
 * Checks the text the logger makes for each level, the file it opens for a scene, what is kept
 * when logging is off, and how colour mark-up turns into terminal codes. The logger's state is
 * static, so the fixture redirects its console sink into a vector before a test and puts flag,
 * file name and sink back afterwards. Times vary from run to run, so they are compared by shape,
 * with the digits masked.
 */
#include "base/Log.h"

#include "tests/base/ReadAll.h"
#include "tests/base/TempDataDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace kerno {
namespace {

// True when text has the shape of pattern, where '9' stands for any digit.
bool Shaped(const std::string& text, const std::string& pattern) {
    // Equal lengths are required first, so that pattern[i] below stays in range.
    if (text.size() != pattern.size()) return false;
    // The cast matters because std::isdigit is undefined for a negative char.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return false;
    return true;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleSink([this](const std::string& line) { console.push_back(line); });
    }
    // The sink set in SetUp holds this fixture's address, so it must be replaced before console is
    // destroyed; the static flag and file name would otherwise carry over into the next test.
    void TearDown() override {
        Log::isLogDebug = true;
        Log::LogFileName.clear();
        Log::SetConsoleSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
    }
    TempDataDir data;
    std::vector<std::string> console;
};

TEST_F(LogTest, LevelsRenderTheirMarkupAndPrefix) {
    struct Case {
        int level;
        std::string console, file;
    };
    std::vector<Case> cases = {
        {1, "<color=white>x</color>", "\nx"},
        {2, "<color=yellow>x</color>", "# x"},
        {3, "<color=green>x</color>", "##    x"},
        {4, "<color=#F05A00ff>x</color>", "###   x"},
        {5, "<color=red>x</color>", "####   x"},
        {6, "<size=13><color=#FFA500ff>x</color></size>", "######   x"},
        {7, "<size=14><color=#FFA50fff>x</color></size>", "########   x"},
        {8, "<size=16><color=white>x</color></size>", "##########   x"},
        {9, "x", "\nx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Log::ConsoleForm("x", c.level), c.console) << c.level;
        EXPECT_EQ(Log::FileForm("x", c.level), c.file) << c.level;
    }
}

TEST_F(LogTest, InitCreatesSceneFileAndLinesCarryTheTime) {
    Log::Init("Game", true);
    ASSERT_FALSE(Log::LogFileName.empty());
    std::string name = std::filesystem::path(Log::LogFileName).filename().string();
    EXPECT_TRUE(Shaped(name, "Game_99999999 999999999_999.log")) << name;
    EXPECT_EQ(std::filesystem::path(Log::LogFileName).parent_path(), data.path / "Logs");
    EXPECT_EQ(console.back(), "LogFile=" + Log::LogFileName);

    Log::w("x", 5);
    Log::w("x", 1);
    EXPECT_EQ(console.back(), "<color=white>x</color>");
    std::string text = ReadAll(Log::LogFileName);
    // Exactly two entries: the LogFile= line from Init went to the console and not here. Level 1
    // starts with a newline, so its x lands on a line of its own after the time.
    EXPECT_TRUE(Shaped(text, "[99:99:99:999] ####   x\n[99:99:99:999] \nx\n")) << text;

    Log::Clear();
    EXPECT_EQ(ReadAll(Log::LogFileName), "");
}

// Logging off: nothing on the console, but the scene's file in Logs/ keeps the errors, so
// that a player has a log to send with a bug report.
TEST_F(LogTest, OffKeepsOnlyErrorsInTheFile) {
    Log::Init("Menu", false);
    ASSERT_FALSE(Log::LogFileName.empty());
    EXPECT_EQ(std::filesystem::path(Log::LogFileName).parent_path(), data.path / "Logs");
    Log::w("routine", 1);
    Log::w("warning", 4);
    Log::w("error", 5);
    EXPECT_TRUE(console.empty());
    std::string text = ReadAll(Log::LogFileName);
    EXPECT_EQ(text.find("routine"), std::string::npos);
    EXPECT_EQ(text.find("warning"), std::string::npos);
    EXPECT_NE(text.find("####   error"), std::string::npos);
}

TEST_F(LogTest, UnwritableFileDoesNotStopTheCaller) {
    // The folder is never created, so opening the file fails.
    Log::LogFileName = (data.path / "missing-folder" / "x.log").string();
    Log::w("still fine", 5);
    Log::AddToFile("also fine");
    // AddToFile has no console part, so the two calls leave one line.
    ASSERT_EQ(console.size(), 1u);
    EXPECT_NE(console[0].find("still fine"), std::string::npos) << console[0];
}

TEST_F(LogTest, MarkupBecomesTerminalColours) {
    EXPECT_EQ(Log::MarkupToAnsi(Log::ConsoleForm("x", 5)), "\033[31mx\033[0m");
    // The '<' inside the text opens no tag and must come through unchanged.
    EXPECT_EQ(Log::MarkupToAnsi(Log::ConsoleForm("a<b", 6)), "\033[38;5;214ma<b\033[0m");
    EXPECT_EQ(Log::MarkupToAnsi("plain <tag> text"), "plain <tag> text");
    // Not a terminal: the mark-up goes, the text stays.
    EXPECT_EQ(Log::MarkupToAnsi(Log::ConsoleForm("a<b", 6), false), "a<b");
}

TEST_F(LogTest, TimeFormats) {
    EXPECT_TRUE(Shaped(Log::GetTime(":"), "99:99:99:999"));
    EXPECT_TRUE(Shaped(Log::GetDateTime("", ""), "99999999 999999999"));
    EXPECT_TRUE(Shaped(Log::GetDateTime("-", "."), "9999-99-99- 99.99.99.999"));
}

} // namespace
} // namespace kerno
