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
    // One room listing as another instance published it.
    struct RoomEntry {
        std::string instance;
        std::string listing;
    };
    // The live instances (this one left out) and their listings.
    struct Directory {
        std::vector<std::string> instances;
        std::vector<RoomEntry> rooms;
    };
    // Told on the cluster's own thread; handlers must not block.
    struct Events {
        // Another instance logged the account in: its session here must end.
        std::function<void(int accountId)> sessionTaken;
        // Another instance sends a text to a person whose session is here.
        std::function<void(int accountId, std::string text)> delivered;
        // Another instance relays a person's room traffic (`Relay`): `kind` is the relay's own letter.
        std::function<void(char kind, int accountId, std::string from, std::string body)> relayed;
        // Asked once a directory interval for this instance's listings, then told the others' (not
        // while Redis does not answer).
        std::function<std::vector<std::string>()> ownRooms;
        std::function<void(Directory)> directory;
    };
    struct Settings {
        std::chrono::seconds presenceTtl{30};
        // The room listings are published and read this often; an instance that has not published
        // for `instanceTtl` counts as gone.
        std::chrono::milliseconds directoryInterval{1000};
        std::chrono::seconds instanceTtl{5};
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
    // Nothing (logged) when Redis does not answer: the last directory read still stands.
    std::optional<Directory> ReadDirectory();

    // A text of `kind` (a letter other than "T" and "D") about a person, to one instance, in the
    // order of the calls; the receiver hears which instance sent it. False when it reached nobody.
    bool Relay(const std::string& to, char kind, int accountId, std::string_view body);

    // A room id no instance has used: taken from blocks leased from one counter in Redis. Nothing
    // (logged) when the block is spent and Redis does not answer.
    std::optional<int> NextRoomId();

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
    // Publishes the directory and reads the others' (the cluster's thread, once an interval).
    void publishDirectory();
    // Under `lock`: this instance's listing and sign of life, for `instanceTtl`.
    void setRoomsKey();
    bool publish(const std::string& to, const std::string& message, std::string_view what);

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
    std::string roomListing;            // the last published listing, refreshed with the presence
    int nextRoomId = 0, roomIdsEnd = 0; // the leased block [next, end)
    std::atomic<bool> stopping{false};
    std::mutex wakeLock;
    std::condition_variable wake;
    std::thread listener, refresher;
};

} // namespace kerno
