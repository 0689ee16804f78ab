#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace kerno {

// Failed log-ins counted over a fixed window per address, per address and account, and per account;
// past a limit further attempts are refused without checking the password until the window ends.
// Guesses from one address hold back that address (for that account first), never the account's
// owner elsewhere: only a flood from many addresses reaches the account's own, generous ceiling.
// Thread-safe; the number of keys kept is bounded.
class LoginThrottle {
public:
    struct Settings {
        int maxFailuresPerAddress = 20;
        int maxFailuresPerAddressAndAccount = 5;
        int maxFailuresPerAccount = 100;
        std::chrono::seconds window{15 * 60};
        std::size_t maxKeys = 100000;
    };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    LoginThrottle(Settings settings, Clock clock);

    // account is "" when the attempt names no known account.
    bool IsBlocked(std::string_view address, std::string_view account);
    void RecordFailure(std::string_view address, std::string_view account);
    // A right password clears the failures of that address for that account; the address's and the
    // account's own counts run on, so the owner's log-ins never reopen a flood's window.
    void RecordSuccess(std::string_view address, std::string_view account);

private:
    struct Count {
        int failures = 0;
        std::chrono::steady_clock::time_point since;
    };
    bool Over(const std::string& key, int limit, std::chrono::steady_clock::time_point now);
    void Add(const std::string& key, std::chrono::steady_clock::time_point now);
    void MakeRoom(std::chrono::steady_clock::time_point now);

    Settings settings;
    Clock clock;
    std::mutex lock;
    // "a:" + address, "p:" + address + " " + account, "u:" + account
    std::map<std::string, Count, std::less<>> counts;
};

} // namespace kerno
