#include "base/JsonDepth.h"

#include "tests/base/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kerno {
namespace {

TEST(JsonDepthTest, CountsNestingOutsideStrings) {
    struct Case {
        std::string text;
        std::size_t depth;
    };
    for (const Case& c : std::vector<Case>{
             {"", 0},
             {"12", 0},
             {"{}", 1},
             {R"({"a":[1,{"b":[]}]})", 4},
             {R"(["[[[", "\"{{", {}])", 2}, // brackets in strings, an escaped quote
             {R"(["\\", [[]]])", 3},        // an escaped backslash ends before the quote
             {"]]]{", 1},                   // closings without openings do not go below zero
             {std::string(5000, '[') + std::string(5000, ']'), 5000},
         })
        EXPECT_EQ(JsonDepth::Of(c.text), c.depth) << c.text.substr(0, 40);
}

TEST(JsonDepthTest, DeeperThanTheLimitIsRefusedWithALogLine) {
    LogCapture log;
    EXPECT_TRUE(JsonDepth::Within("[[]]", 2, "Test file"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(JsonDepth::Within("[[[]]]", 2, "Test file"));
    EXPECT_TRUE(log.Contains("Test file: nested 3 levels deep, more than 2: refused"));
}

} // namespace
} // namespace kerno
