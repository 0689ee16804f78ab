/*
 * Checks where Network::Init takes the scrambling key from: the environment variable, or the
 * configuration file when the variable is absent. A key with a non-ASCII letter is refused and
 * must not appear in the log. The key is static and the variable belongs to the process, so the
 * fixture restores both.
 */
#include "net/Network.h"
#include "protocol/Consts.h"
#include "tests/base/LogCapture.h"
#include "tests/base/TempDataDir.h"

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
