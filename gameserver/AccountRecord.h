#pragma once

#include "protocol/PlayerData.h"

#include <string>

namespace kerno {

// A stored account: the profile (its Password always empty), the password's hash and the log-in date.
// The creation date is profile.DateFirstConnexion.
class AccountRecord {
public:
    PlayerData profile;
    std::string passwordHash; // crypto_pwhash_str form
    std::string lastLoginAt;  // "yyyyMMdd HH:mm:ss", empty before the first log-in

    bool operator==(const AccountRecord&) const = default;
};

} // namespace kerno
