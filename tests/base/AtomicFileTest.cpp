/*
 * Checks that a file write either replaces the old file completely or leaves it as it was. The
 * writes go to a real temporary folder, but through kRecording, whose calls pass by Fails: it logs
 * each name in calls and makes the one named in failing go wrong. Both are shared by the tests, so
 * each test sets them before the write it examines.
 */
#include "base/AtomicFile.h"
#include "tests/base/ReadAll.h"
#include "tests/base/TempDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kerno {
namespace {

// The calls a write made, in order, and the one that is made to fail.
std::vector<std::string> calls;
std::string failing;

// Logs the call even when it is about to fail. EIO is what puts "Input/output error" into the
// message checked below.
bool Fails(const std::string& name) {
    calls.push_back(name);
    if (name != failing) return false;
    errno = EIO;
    return true;
}

const AtomicFile::Ops kRecording{
    [](int fd, const void* data, size_t size) -> ssize_t { return Fails("write") ? -1 : ::write(fd, data, size); },
    [](int fd) { return Fails("fsync") ? -1 : ::fsync(fd); },
    [](int fd) {
        // A failing close still closes: the descriptor is gone either way.
        const int result = ::close(fd);
        return Fails("close") ? -1 : result;
    },
    [](const char* from, const char* to) { return Fails("rename") ? -1 : ::rename(from, to); },
};

TEST(AtomicFile, EachFailureLeavesTheOldFileWholeAndNoTemporaryFile) {
    TempDataDir dir;
    const auto path = dir.path / "Prefs.json";
    for (const std::string step : {"write", "fsync", "close", "rename"}) {
        ASSERT_TRUE(AtomicFile::Write(path, "old content"));
        // Drops what the previous round logged; the write of the old content uses the default
        // calls and logs nothing.
        calls.clear();
        failing = step;
        std::string error;
        EXPECT_FALSE(AtomicFile::Write(path, "new content", &error, kRecording)) << step;
        EXPECT_NE(error.find("Input/output error"), std::string::npos) << step << ": " << error;
        EXPECT_EQ(ReadAll(path), "old content") << step;
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp")) << step;
        // A failing rename is itself in the log, so only the three earlier steps can show that it
        // was never reached.
        if (step != "rename") {
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "rename"), 0) << "renamed after a failed " << step;
        }
    }
}

TEST(AtomicFile, RenamesOnlyAfterTheFlushAndReplacesTheOldFile) {
    TempDataDir dir;
    const auto path = dir.path / "Prefs.json";
    ASSERT_TRUE(AtomicFile::Write(path, "old"));
    calls.clear();
    // With no name to match, each call goes through to the system.
    failing.clear();
    ASSERT_TRUE(AtomicFile::Write(path, "new", nullptr, kRecording));
    EXPECT_EQ(calls, (std::vector<std::string>{"write", "fsync", "close", "rename"}));
    EXPECT_EQ(ReadAll(path), "new");
}

// The parent folder is missing, and the write must not create it.
TEST(AtomicFile, AFolderThatCannotHoldTheFileFailsWithoutTouchingAnything) {
    TempDataDir dir;
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(dir.path / "missing" / "f.txt", "x", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "missing"));
}

} // namespace
} // namespace kerno
