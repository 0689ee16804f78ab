/*
 * Scrambles text by xor with a shared key, Base64 and a pair of markers, and undoes it. The
 * markers tell both directions whether a text is already scrambled. UseKeySetting replaces the
 * process-wide key that later calls read, so it belongs before the first scrambling, and both ends
 * need the same key.
 */
#include "protocol/Scrambling.h"

#include "base/Config.h"
#include "base/Log.h"
#include "protocol/Consts.h"
#include "protocol/TextCodec.h"

#include <algorithm>
#include <cstdlib>

namespace kerno {

namespace {

const std::string ScrambledBegin = "[{723";
const std::string ScrambledEnd = "}]";

// The two markers cannot overlap, so a text that passes has at least 7 characters and the length
// computed in XorDecrypt cannot go below zero.
bool IsScrambled(std::string_view text) {
    return text.starts_with(ScrambledBegin) && text.ends_with(ScrambledEnd);
}

std::string XorWithKey(std::string_view utf8) {
    return TextCodec::XorUtf16(utf8,
                               Consts::CRYPT_KEY.empty() ? Consts::DEFAULT_CRYPT_KEY : Consts::CRYPT_KEY);
}

} // namespace

bool Scrambling::IsUsableKey(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

void Scrambling::UseKeySetting() {
    const char* env = std::getenv("KERNO_CRYPT_KEY");
    // An environment variable that is set but empty counts as unset.
    std::string key = env && *env ? std::string(env) : Config::GetString("CryptKey");
    if (key.empty()) return;
    if (!IsUsableKey(key)) {
        Log::w("Network: the scrambling key setting is not printable ASCII; the default key stays", 5);
        return;
    }
    Consts::CRYPT_KEY = key;
}

std::string Scrambling::XorEncrypt(std::string_view text) {
    // Keeps a second call from adding a second layer.
    if (IsScrambled(text)) return std::string(text);
    const std::string base64 = TextCodec::Base64Encode(XorWithKey(text));
    return ScrambledBegin + base64 + ScrambledEnd;
}

std::string Scrambling::XorDecrypt(std::string_view text) {
    if (!IsScrambled(text)) return std::string(text);
    std::string_view base64 =
        text.substr(ScrambledBegin.size(), text.size() - ScrambledBegin.size() - ScrambledEnd.size());
    const std::optional<std::string> bytes = TextCodec::Base64Decode(base64);
    if (!bytes) {
        Log::w("XorDecrypt: the scrambled text is not valid Base64", 5);
        return "";
    }
    // Xor with the same key undoes itself, so both directions share this helper.
    return XorWithKey(*bytes);
}

} // namespace kerno
