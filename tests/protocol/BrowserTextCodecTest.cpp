// The web build's scrambling encodings (no libsodium, no ICU there) must read and write exactly what
// the desktop's do: a profile scrambled by one is read by the other and by the server.
#include "protocol/TextCodec.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kerno {

// net/TextCodec_Web.cpp, compiled into this test under this name.
class BrowserTextCodec {
public:
    static std::string XorUtf16(std::string_view utf8, std::string_view key);
    static std::string Base64Encode(std::string_view bytes);
    static std::optional<std::string> Base64Decode(std::string_view text);
};

namespace {

const std::string Key = "Qm7tRfa3Vx9LpE2kWc5NdJ8hYg4ZbT6s";

TEST(BrowserTextCodecTest, ScramblesTextsAsTheDesktopDoes) {
    const std::vector<std::string> texts = {
        "",
        "a",
        "ab",
        "abc",
        "password",
        "كلمة السر",
        "😀 emoji",
        "\xC3\x28 broken",
        "\xED\xA0\x80 lone",
        "ünï",
        std::string("with\0nul", 8),
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(BrowserTextCodec::XorUtf16(text, Key), TextCodec::XorUtf16(text, Key)) << text;
        const std::string bytes = TextCodec::XorUtf16(text, Key);
        EXPECT_EQ(BrowserTextCodec::Base64Encode(bytes), TextCodec::Base64Encode(bytes)) << text;
    }
}

TEST(BrowserTextCodecTest, ReadsBase64AsTheDesktopDoes) {
    const std::vector<std::string> inputs = {
        "",         "YQ==", "YWI=", "YWJj",         "YW Jj\n",          "YQ",           "YQ=",   "Y===",
        "YQ==YQ==", "====", "@@@@", "YWJj\xC3\xA9", "2KfZhNiz2YTYp9mF", "YWJjZA==\r\n", "Zm9v=", "A",
        "AB==",
    };
    for (const std::string& input : inputs)
        EXPECT_EQ(BrowserTextCodec::Base64Decode(input), TextCodec::Base64Decode(input)) << input;
}

} // namespace
} // namespace kerno
