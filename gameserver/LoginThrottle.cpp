#include "gameserver/LoginThrottle.h"

#include "base/Log.h"

#include <algorithm>

namespace kerno {

LoginThrottle::LoginThrottle(Settings settings, Clock clock) : settings(settings), clock(std::move(clock)) {}

bool LoginThrottle::Over(const std::string& key, int limit, std::chrono::steady_clock::time_point now) {
    auto it = counts.find(key);
    if (it == counts.end()) return false;
    if (now - it->second.since >= settings.window) {
        counts.erase(it);
        return false;
    }
    return it->second.failures >= limit;
}

bool LoginThrottle::IsBlocked(std::string_view address, std::string_view account) {
    std::lock_guard guard(lock);
    const auto now = clock();
    const bool byAddress = Over("a:" + std::string(address), settings.maxFailuresPerAddress, now);
    const bool byAccount =
        !account.empty() && Over("u:" + std::string(account), settings.maxFailuresPerAccount, now);
    return byAddress || byAccount;
}

void LoginThrottle::Add(const std::string& key, std::chrono::steady_clock::time_point now) {
    auto it = counts.find(key);
    if (it != counts.end() && now - it->second.since >= settings.window) {
        counts.erase(it);
        it = counts.end();
    }
    if (it == counts.end()) {
        MakeRoom(now);
        it = counts.emplace(key, Count{0, now}).first;
    }
    it->second.failures++;
}

void LoginThrottle::RecordFailure(std::string_view address, std::string_view account) {
    std::lock_guard guard(lock);
    const auto now = clock();
    Add("a:" + std::string(address), now);
    if (!account.empty()) Add("u:" + std::string(account), now);
}

void LoginThrottle::RecordSuccess(std::string_view account) {
    std::lock_guard guard(lock);
    if (auto it = counts.find("u:" + std::string(account)); it != counts.end()) counts.erase(it);
}

// Expired counts go first; when every count is live, the oldest goes.
void LoginThrottle::MakeRoom(std::chrono::steady_clock::time_point now) {
    if (counts.size() < settings.maxKeys) return;
    std::erase_if(counts, [&](const auto& entry) { return now - entry.second.since >= settings.window; });
    if (counts.size() < settings.maxKeys) return;
    auto oldest = std::min_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second.since < b.second.since;
    });
    Log::w("LoginThrottle: " + std::to_string(counts.size()) + " counts kept; the oldest is dropped", 5);
    counts.erase(oldest);
}

} // namespace kerno
