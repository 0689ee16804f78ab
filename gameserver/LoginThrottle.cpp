/*
 * Counts failures in one map under three kinds of key and compares each kind with its own limit.
 * `IsBlocked` only reads the counts; the outcome of an attempt has to be reported with
 * `RecordFailure` or `RecordSuccess`. A lapsed count is removed when its key is next looked up, or
 * in a sweep when the map is full.
 */
#include "gameserver/LoginThrottle.h"

#include "base/Log.h"

#include <algorithm>

namespace kerno {

LoginThrottle::LoginThrottle(Settings settings, Clock clock) : settings(settings), clock(std::move(clock)) {}

// Reaching the limit is enough: with a limit of 5, the fifth failure already blocks. Later
// failures do not extend the window, so with 900 seconds, failures at 0 and 800 both lapse at 900.
bool LoginThrottle::Over(const std::string& key, int limit, std::chrono::steady_clock::time_point now) {
    auto it = counts.find(key);
    if (it == counts.end()) return false;
    if (now - it->second.since >= settings.window) {
        counts.erase(it);
        return false;
    }
    return it->second.failures >= limit;
}

namespace {

// The prefixes keep an address and an account of the same text from sharing a count.
std::string AddressKey(std::string_view address) {
    return "a:" + std::string(address);
}
std::string PairKey(std::string_view address, std::string_view account) {
    return "p:" + std::string(address) + " " + std::string(account);
}
std::string AccountKey(std::string_view account) {
    return "u:" + std::string(account);
}

} // namespace

bool LoginThrottle::IsBlocked(std::string_view address, std::string_view account) {
    std::lock_guard guard(lock);
    const auto now = clock();
    if (Over(AddressKey(address), settings.maxFailuresPerAddress, now)) return true;
    if (account.empty()) return false;
    const bool byPair = Over(PairKey(address, account), settings.maxFailuresPerAddressAndAccount, now);
    const bool byAccount = Over(AccountKey(account), settings.maxFailuresPerAccount, now);
    return byPair || byAccount;
}

void LoginThrottle::Add(const std::string& key, std::chrono::steady_clock::time_point now) {
    auto it = counts.find(key);
    // A lapsed count is dropped rather than raised, so this failure opens a new window and stands
    // at 1.
    if (it != counts.end() && now - it->second.since >= settings.window) {
        counts.erase(it);
        it = counts.end();
    }
    if (it == counts.end()) {
        // Done before the insertion, which keeps the map within `maxKeys`.
        MakeRoom(now);
        it = counts.emplace(key, Count{0, now}).first;
    }
    it->second.failures++;
}

void LoginThrottle::RecordFailure(std::string_view address, std::string_view account) {
    std::lock_guard guard(lock);
    const auto now = clock();
    Add(AddressKey(address), now);
    if (account.empty()) return;
    Add(PairKey(address, account), now);
    Add(AccountKey(account), now);
}

void LoginThrottle::RecordSuccess(std::string_view address, std::string_view account) {
    std::lock_guard guard(lock);
    counts.erase(PairKey(address, account));
}

// Expired counts go first; when every count is live, the oldest goes.
void LoginThrottle::MakeRoom(std::chrono::steady_clock::time_point now) {
    if (counts.size() < settings.maxKeys) return;
    std::erase_if(counts, [&](const auto& entry) { return now - entry.second.since >= settings.window; });
    if (counts.size() < settings.maxKeys) return;
    // A linear search, since the map is ordered by key and not by age; it is reached only when the
    // sweep above freed nothing.
    auto oldest = std::min_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second.since < b.second.since;
    });
    Log::w("LoginThrottle: " + std::to_string(counts.size()) + " counts kept; the oldest is dropped", 5);
    counts.erase(oldest);
}

} // namespace kerno
