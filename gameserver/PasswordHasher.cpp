/*
 * Turns passwords into hash texts through libsodium: Hash writes salt and cost into the text, so
 * Verify needs nothing else, and NeedsRehash compares that cost with the current one.
 */
#include "gameserver/PasswordHasher.h"

#include "base/Log.h"

#include <sodium.h>

namespace kerno {

PasswordHasher::PasswordHasher(Cost cost) : cost(cost) {
    if (sodium_init() < 0) Log::w("PasswordHasher: libsodium does not start", 5);
}

std::string PasswordHasher::Hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), cost.opsLimit, cost.memLimit) != 0) {
        Log::w("PasswordHasher: hashing failed (memory limit " + std::to_string(cost.memLimit) + ")", 5);
        return "";
    }
    return out;
}

bool PasswordHasher::Verify(std::string_view hash, std::string_view password) const {
    // STRBYTES counts the closing NUL, so a text that long cannot be a hash; the "" of a failed
    // Hash never verifies.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const std::string text(hash); // NUL-terminated for libsodium
    return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::NeedsRehash(std::string_view hash) const {
    const std::string text(hash);
    return crypto_pwhash_str_needs_rehash(text.c_str(), cost.opsLimit, cost.memLimit) != 0;
}

} // namespace kerno
