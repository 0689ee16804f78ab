#pragma once

#include "protocol/GameStats.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerData.h"

#include <string_view>
#include <vector>

namespace kerno {

// The answer to a log-in, sign-up or profile save: "FSCL" with the profile and statistics when
// accepted, "FSRVERS" for a client too old, else "FSRL" with the refusal's code in i1 and its
// translation key in s1.
class AccountReply {
public:
    enum class Kind { Accepted, Refused, VersionTooOld };
    // Numbered as they travel in "FSRL" i1; 0 is a plain wrong log-in, as older servers sent it.
    enum class Refusal {
        None = 0,
        NicknameTooShort = 1,
        NicknameInvalid = 2,
        NicknameTaken = 3,
        EmailInvalid = 4,
        EmailTaken = 5,
        PasswordEmpty = 6,
        Unreadable = 7,
        TooManyAttempts = 8,
        NotLoggedIn = 9,
        StoreFailed = 10,
        ServerBusy = 11, // the account workers' queue is full
    };

    Kind kind = Kind::Refused;
    Refusal reason = Refusal::None;
    // Accepted: the stored profile with Password = what this request carried (never anything stored).
    PlayerData profile;
    std::vector<GameStats> stats;

    // The client's translation key for a refusal ("LoginIncorrect" for a wrong log-in).
    static std::string_view RefusalKey(Refusal reason);
    // The message that answers: "FSCL" (x the scrambled profile JSON, s1 the statistics text,
    // PlayerTarget the account), "FSRVERS", or "FSRL" (i1 the refusal, s1 its key); Dest "F", MsgNo 0.
    MessageStruct ToMessage() const;
};

} // namespace kerno
