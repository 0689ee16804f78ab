#pragma once

#include "protocol/GameStats.h"
#include "protocol/PlayerData.h"

#include <string_view>
#include <vector>

namespace kerno {

// The accounts as the sessions need them: log-in, sign-up, save, delete, statistics. Implemented over
// the server's store; calls may come from any thread.
class AccountService {
public:
    enum class Outcome {
        Ok,
        UnknownAccount,
        WrongPassword,
        NicknameTaken,
        InvalidNickname,
        InvalidEmail,
        EmptyPassword,
        Failed
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        PlayerData profile; // the stored profile, its Password empty
        std::vector<GameStats> stats;
    };

    virtual ~AccountService() = default;
    virtual Result LogIn(std::string_view nickname, std::string_view password) = 0;
    // `claimed` holds only what a person may edit (its Password is the password chosen); the service
    // makes every check of the client again and issues the Id, dates, money and levels itself.
    virtual Result SignUp(const PlayerData& claimed) = 0;
    // The editable fields of account `id` from `claimed`; an empty Password keeps the password.
    virtual Result Save(int id, const PlayerData& claimed) = 0;
    virtual bool Delete(int id) = 0;
    // The account's avatar becomes the picture `type`/`name`.
    virtual bool SetAvatar(int id, std::string_view type, std::string_view name) = 0;
};

} // namespace kerno
