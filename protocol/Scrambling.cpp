#include "protocol/Scrambling.h"

#include "base/Config.h"
#include "base/Log.h"
#include "protocol/Consts.h"

#include <algorithm>
#include <cstdlib>
#include <sodium.h>
#include <unicode/unistr.h>

namespace kerno {

namespace {

const std::string ScrambledBegin = "[{723";
const std::string ScrambledEnd = "}]";

bool IsScrambled(std::string_view text) {
    return text.starts_with(ScrambledBegin) && text.ends_with(ScrambledEnd);
}

// UTF-16 code unit i xor key character i modulo the key length; the key is ASCII, so surrogates stay
// surrogates.
std::string XorWithKey(std::string_view utf8) {
    icu::UnicodeString units = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), utf8.size()));
    const std::string& key = Consts::CRYPT_KEY.empty() ? Consts::DEFAULT_CRYPT_KEY : Consts::CRYPT_KEY;
    for (int32_t i = 0; i < units.length(); ++i)
        units.setCharAt(
            i, static_cast<char16_t>(units.charAt(i) ^ static_cast<unsigned char>(key[i % key.size()])));
    std::string out;
    units.toUTF8String(out);
    return out;
}

} // namespace

bool Scrambling::IsUsableKey(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

void Scrambling::UseKeySetting() {
    const char* env = std::getenv("KERNO_CRYPT_KEY");
    std::string key = env && *env ? std::string(env) : Config::GetString("CryptKey");
    if (key.empty()) return;
    if (!IsUsableKey(key)) {
        Log::w("Network: the scrambling key setting is not printable ASCII; the default key stays", 5);
        return;
    }
    Consts::CRYPT_KEY = key;
}

std::string Scrambling::XorEncrypt(std::string_view text) {
    if (IsScrambled(text)) return std::string(text);
    std::string bytes = XorWithKey(text);
    std::string base64(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    base64.resize(base64.size() - 1); // the terminating NUL
    return ScrambledBegin + base64 + ScrambledEnd;
}

std::string Scrambling::XorDecrypt(std::string_view text) {
    if (!IsScrambled(text)) return std::string(text);
    std::string_view base64 =
        text.substr(ScrambledBegin.size(), text.size() - ScrambledBegin.size() - ScrambledEnd.size());
    std::string bytes(base64.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    // libsodium's decoder lets some non-ASCII bytes through as letters.
    bool ascii = std::all_of(base64.begin(), base64.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii ||
        sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), base64.data(),
                          base64.size(), " \t\r\n", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        Log::w("XorDecrypt: the scrambled text is not valid Base64", 5);
        return "";
    }
    bytes.resize(length);
    return XorWithKey(bytes);
}

} // namespace kerno
