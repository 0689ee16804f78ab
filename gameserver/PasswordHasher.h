#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kerno {

// Argon2id password hashes (libsodium's crypto_pwhash_str form: algorithm, cost, salt and hash in one
// text). The cost is a setting; raising it makes NeedsRehash true for older hashes.
class PasswordHasher {
public:
    struct Cost {
        unsigned long long opsLimit = 2;  // crypto_pwhash_OPSLIMIT_INTERACTIVE
        std::size_t memLimit = 64u << 20; // crypto_pwhash_MEMLIMIT_INTERACTIVE
        // The smallest cost libsodium takes: for tests only.
        static Cost Cheapest() { return {1, 8u << 10}; }
    };

    explicit PasswordHasher(Cost cost);

    // "" (logged) when hashing fails, e.g. for lack of memory.
    std::string Hash(std::string_view password) const;
    bool Verify(std::string_view hash, std::string_view password) const;
    // The hash was made with another algorithm or cost than the current one.
    bool NeedsRehash(std::string_view hash) const;

private:
    Cost cost;
};

} // namespace kerno
