#include "net/Network.h"
#include "protocol/Consts.h"
#include "tests/base/TempDataDir.h"
#include "tests/base/LogCapture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace kerno {
namespace {

class ScramblingTest : public ::testing::Test {
protected:
    void TearDown() override {
        Consts::CRYPT_KEY = Consts::DEFAULT_CRYPT_KEY;
        unsetenv("KERNO_CRYPT_KEY");
    }
};

TEST_F(ScramblingTest, EncryptMatchesTheServersFormByteForByte) {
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
        EXPECT_EQ(Network::XorEncrypt(c.plain), c.scrambled) << c.plain;
        EXPECT_EQ(Network::XorDecrypt(c.scrambled), c.plain) << c.plain;
    }
}

TEST_F(ScramblingTest, RoundTripRestoresAnyText) {
    for (const std::string& text :
         {std::string("{\"Id\":1002,\"NickName\":\"Sami\"}"), std::string("لاعب محترف ١٢٣"),
          std::string("𝄞 music 🂡🂱 cards 𠀀"), std::string(100, 'z'), std::string("tab\tnew\nline")}) {
        std::string scrambled = Network::XorEncrypt(text);
        EXPECT_TRUE(scrambled.starts_with("[{723") && scrambled.ends_with("}]"));
        EXPECT_EQ(Network::XorEncrypt(scrambled), scrambled); // already scrambled
        EXPECT_EQ(Network::XorDecrypt(scrambled), text);
    }
}

TEST_F(ScramblingTest, DecryptPassesPlainTextThrough) {
    for (const char* text : {"abc", "[{723abc", "abc}]", "[{72}]", ""})
        EXPECT_EQ(Network::XorDecrypt(text), text);
}

TEST_F(ScramblingTest, BrokenBase64GivesEmptyAndLogs) {
    for (const char* text : {"[{723MA9U!}]", "[{723MA9}]", "[{723MA9U=x}]", "[{723سامي}]"}) {
        LogCapture log;
        EXPECT_EQ(Network::XorDecrypt(text), "") << text;
        EXPECT_TRUE(log.Contains("XorDecrypt")) << text;
    }
}

TEST_F(ScramblingTest, KeyIsASettingReadAtStart) {
    setenv("KERNO_CRYPT_KEY", "0123456789abcdef0123456789abcdef", 1);
    Network::Init();
    EXPECT_EQ(Consts::CRYPT_KEY, "0123456789abcdef0123456789abcdef");
    std::string scrambled = Network::XorEncrypt("abc");
    EXPECT_NE(scrambled, "[{723MA9U}]");
    EXPECT_EQ(Network::XorDecrypt(scrambled), "abc");

    // Without the environment variable the configuration file's key is used.
    unsetenv("KERNO_CRYPT_KEY");
    TempDataDir data;
    Config::init();
    ASSERT_TRUE(Config::Set("CryptKey", "fedcba9876543210fedcba9876543210"));
    Network::Init();
    EXPECT_EQ(Consts::CRYPT_KEY, "fedcba9876543210fedcba9876543210");

    // A key that would not survive the UTF-8 step is refused.
    Consts::CRYPT_KEY = Consts::DEFAULT_CRYPT_KEY;
    setenv("KERNO_CRYPT_KEY", "clé", 1);
    LogCapture log;
    Network::Init();
    EXPECT_EQ(Consts::CRYPT_KEY, Consts::DEFAULT_CRYPT_KEY);
    EXPECT_TRUE(log.Contains("scrambling key"));
    EXPECT_FALSE(log.Contains("clé"));
}

} // namespace
} // namespace kerno
