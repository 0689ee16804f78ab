#pragma once

#include <string>
#include <string_view>

namespace kerno {

// The reversible scrambling of the password and the profile JSON, shared by the client and the game
// server; keyed by Consts::CRYPT_KEY. Not encryption: anyone holding the key reads the text.
class Scrambling {
public:
    // "[{723" + Base64(UTF-8(UTF-16 code units xor key)) + "}]"; a scrambled text is returned unchanged.
    static std::string XorEncrypt(std::string_view text);
    // The reverse; a text without both markers is returned unchanged, broken Base64 gives "" (logged).
    static std::string XorDecrypt(std::string_view text);
    // A key survives the UTF-8 step only when it is printable ASCII.
    static bool IsUsableKey(std::string_view key);
    // Reads the key setting, the same for the client and the game server: the environment variable
    // KERNO_CRYPT_KEY, else the configuration key "CryptKey", else the built-in default stays.
    static void UseKeySetting();
};

} // namespace kerno
