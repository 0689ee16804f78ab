#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace kerno {

// Failed log-ins counted per address and per account over a fixed window; past the limit further
// attempts are refused without checking the password until the window ends. Thread-safe; the number
// of keys kept is bounded.
class LoginThrottle {
public:
    struct Settings {
        int maxFailuresPerAccount = 5;
        int maxFailuresPerAddress = 20;
        std::chrono::seconds window{15 * 60};
        std::size_t maxKeys = 100000;
    };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    LoginThrottle(Settings settings, Clock clock);

    // account is "" when the attempt names no known account.
    bool IsBlocked(std::string_view address, std::string_view account);
    void RecordFailure(std::string_view address, std::string_view account);
    // A right password clears the account's failures (not the address's).
    void RecordSuccess(std::string_view account);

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
    std::map<std::string, Count, std::less<>> counts; // "a:" + address, "u:" + account
};

} // namespace kerno
