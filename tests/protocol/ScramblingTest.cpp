/*
 * Checks the scrambled text form: XorEncrypt combines the text with a key, writes the result as
 * Base64 and puts it between the markers "[{723" and "}]", and XorDecrypt undoes this. The markers
 * alone tell scrambled text from plain, so both methods accept either kind.
 */
#include "protocol/Scrambling.h"

#include "protocol/Consts.h"
#include "tests/base/LogCapture.h"

#include <gtest/gtest.h>

namespace kerno {
namespace {

TEST(Scrambling, EncryptMatchesTheServersFormByteForByte) {
    struct Case {
        std::string plain, scrambled;
    };
    for (const Case& c :
         std::vector<Case>{{"abc", "[{723MA9U}]"},
                           {"secret password", "[{723IghUBjcSQUM3C0o7HzdW}]"},
                           {"مرحبا بكم", "[{7232JTZnNia2ZzZtUbZidmw2JM=}]"},
                           {"a😀b", "[{723MPCkiLcW}]"},
                           // Characters equal to the key's become NUL and still survive.
                           {Consts::DEFAULT_CRYPT_KEY, "[{723AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=}]"},
                           {"", "[{723}]"}}) {
        EXPECT_EQ(Scrambling::XorEncrypt(c.plain), c.scrambled) << c.plain;
        EXPECT_EQ(Scrambling::XorDecrypt(c.scrambled), c.plain) << c.plain;
    }
}

TEST(Scrambling, RoundTripRestoresAnyText) {
    // The hundred letters outrun the 32-character key, so the key must repeat, and the cards and
    // the clef lie outside the basic plane.
    for (const std::string& text :
         {std::string("{\"Id\":1002,\"NickName\":\"Sami\"}"), std::string("لاعب محترف ١٢٣"),
          std::string("𝄞 music 🂡🂱 cards 𠀀"), std::string(100, 'z'), std::string("tab\tnew\nline")}) {
        std::string scrambled = Scrambling::XorEncrypt(text);
        EXPECT_TRUE(scrambled.starts_with("[{723") && scrambled.ends_with("}]"));
        // Without this rule a text scrambled twice would need two decryptions to come back.
        EXPECT_EQ(Scrambling::XorEncrypt(scrambled), scrambled); // already scrambled
        EXPECT_EQ(Scrambling::XorDecrypt(scrambled), text);
    }
}

TEST(Scrambling, DecryptPassesPlainTextThrough) {
    // Both complete markers are needed; with one missing or cut short the text is returned as it
    // is.
    for (const char* text : {"abc", "[{723abc", "abc}]", "[{72}]", ""})
        EXPECT_EQ(Scrambling::XorDecrypt(text), text);
}

TEST(Scrambling, BrokenBase64GivesEmptyAndLogs) {
    // An empty result is also what a scrambled empty text gives, so only the log tells the two
    // apart.
    for (const char* text : {"[{723MA9U!}]", "[{723MA9}]", "[{723MA9U=x}]", "[{723سامي}]"}) {
        LogCapture log;
        EXPECT_EQ(Scrambling::XorDecrypt(text), "") << text;
        EXPECT_TRUE(log.Contains("XorDecrypt")) << text;
    }
}

} // namespace
} // namespace kerno
