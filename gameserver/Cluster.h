#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct redisContext;

namespace kerno {

// What several kerno-server instances share through one Redis: which instance holds which account
// (presence, with expiry, refreshed while the instance lives), each instance's room listings, and
// messages from one instance to another (publish/subscribe on a channel per instance). Keys live
// under "kerno:"; an instance that dies stops refreshing them and they expire. When Redis goes away,
// calls fail (logged) until it answers again: the commands connection is made again at the next
// refresh, the subscription once a second. Thread-safe.
class Cluster {
public:
    // Told on the cluster's own thread; handlers must not block.
    struct Events {
        // Another instance logged the account in: its session here must end.
        std::function<void(int accountId)> sessionTaken;
        // Another instance sends a text to a person whose session is here.
        std::function<void(int accountId, std::string text)> delivered;
    };
    struct Settings {
        std::chrono::seconds presenceTtl{30};
    };
    // One room listing as another instance published it.
    struct RoomEntry {
        std::string instance;
        std::string listing;
    };

    // Connects to "redis://host:port" (a password, when Redis wants one, comes from the environment
    // variable KERNO_REDIS_PASSWORD, never from the command line); nothing (logged) when the address
    // does not read or Redis does not answer.
    static std::unique_ptr<Cluster> Connect(std::string_view url, Settings settings, Events events);
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    const std::string& Instance() const { return instance; }

    // The account is now held here; the instance that held it before (if any, and not this one) is
    // told to end its session. False (logged) when Redis does not answer.
    bool Claim(int accountId);
    // The account's session here ended; its presence goes unless another instance holds it now.
    void Release(int accountId);
    // The instance holding the account, if any.
    std::optional<std::string> HolderOf(int accountId);
    // Sends a text to the person on whatever instance holds him; false when nobody holds him.
    bool SendTo(int accountId, std::string_view text);

    // This instance's room listings, replacing the ones it published before.
    void PublishRooms(const std::vector<std::string>& listings);
    // Every other live instance's listings.
    std::vector<RoomEntry> OtherRooms();

private:
    Cluster(redisContext* commands, redisContext* subscriber, std::string instance, std::string host,
            int port, Settings settings, Events events);
    void listen();
    // After Redis went away: until it answers again (or the cluster stops), once a second.
    bool resubscribe();
    // Under `lock`: the commands connection works, made again after Redis went away (the held
    // accounts claimed again).
    bool ready();
    bool reconnect();
    void refreshLoop();
    bool refresh();

    std::mutex lock; // the commands' connection and the held accounts
    redisContext* commands;
    std::mutex subscriberLock; // the subscriber's replacement against the destructor's shutdown
    redisContext* subscriber;
    const std::string instance;
    const std::string host;
    const int port;
    const Settings settings;
    const Events events;
    std::set<int> held;
    std::string roomListing; // the last published listing, refreshed with the presence
    std::atomic<bool> stopping{false};
    std::mutex wakeLock;
    std::condition_variable wake;
    std::thread listener, refresher;
};

} // namespace kerno
