/*
 * Checks how settings are read from and written to a key=value file in a temporary data folder. A
 * test usually writes the file first, calls Config::init to load it, then compares the values in
 * memory with the text on disk. The two can differ on purpose, as after a failed write.
 */
#include "base/Config.h"

#include "base/Log.h"
#include "tests/base/ReadAll.h"
#include "tests/base/TempDataDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace kerno {
namespace {

class ConfigTest : public ::testing::Test {
protected:
    // The stream is a temporary, closed at the end of the statement, so the content is on disk
    // before init reads it.
    void Write(const std::string& content) { std::ofstream(data.path / Config::FileName) << content; }
    TempDataDir data;
};

// The first equals sign splits a line and the spaces around both parts go: "a = b = c" gives key
// "a" and value "b = c".
TEST_F(ConfigTest, ReadingRules) {
    Write("a = b = c\ncount=12\nname= 12 \nno equals sign here\nx=abc\ncount=13\n");
    Config::init();
    EXPECT_EQ(Config::GetString("a"), "b = c");
    EXPECT_EQ(Config::GetInt("count"), 13) << "a later line replaces an earlier one";
    EXPECT_EQ(Config::GetString("count"), "13");
    EXPECT_EQ(Config::GetInt("name"), 12);
    EXPECT_EQ(Config::GetString("missing", "dflt"), "dflt");
    EXPECT_EQ(Config::GetInt("missing", 7), 7);
    EXPECT_EQ(Config::GetString("no equals sign here", "none"), "none");
    std::vector<std::string> lines;
    Log::SetConsoleSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(Config::GetInt("x", -1), -1);
    // Put back before lines goes out of scope, since the capturing sink refers to it.
    Log::SetConsoleSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "<color=red>The value for key 'x' cannot be cast to type int.</color>");
}

TEST_F(ConfigTest, FreshInstallWritesCreationDateOnly) {
    Config::init();
    std::string text = ReadAll(data.path / Config::FileName);
    // Only the length is compared, as the date varies: 13 characters of key and sign, 8 digits and
    // a newline make 22.
    ASSERT_EQ(text.size(), std::string("CreationDate=20261223\n").size()) << text;
    EXPECT_EQ(text.rfind("CreationDate=", 0), 0u);
}

TEST_F(ConfigTest, SetKeepsPositionAndAppendsNewKeys) {
    Write("Lang=EN\nIP=1.2.3.4\n");
    Config::init();
    EXPECT_TRUE(Config::Set("Lang", "FR"));
    EXPECT_TRUE(Config::Set("Score", 5));
    EXPECT_EQ(ReadAll(data.path / Config::FileName), "Lang=FR\nIP=1.2.3.4\nScore=5\n");
    // Loading again shows that Score reached the file and not just memory.
    Config::Reset();
    Config::init();
    EXPECT_EQ(Config::GetInt("Score"), 5);
}

TEST_F(ConfigTest, FailedWriteReachesCallerAndKeepsOldFile) {
    Write("Lang=EN\n");
    Config::init();
    // A folder where the temporary file must go makes the write fail, even for root.
    std::filesystem::create_directory(data.path / (Config::FileName + ".tmp"));
    EXPECT_FALSE(Config::Set("Lang", "AR"));
    EXPECT_EQ(Config::GetString("Lang"), "AR") << "the value stays for the rest of the run";
    EXPECT_EQ(ReadAll(data.path / Config::FileName), "Lang=EN\n");
}

TEST_F(ConfigTest, DataFoldersAreCreated) {
    EXPECT_EQ(Config::GetDataPath(), data.path / "Data");
    EXPECT_TRUE(std::filesystem::is_directory(data.path / "Data"));
    EXPECT_TRUE(std::filesystem::is_directory(Config::GetDataDir("Logs")));
}

} // namespace
} // namespace kerno
