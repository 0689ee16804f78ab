/*
 * Joins server instances through Redis: who holds an account, which rooms each instance lists, and
 * messages between them. Each instance has a random id, a key for its rooms and a channel. Public
 * calls use the command connection under lock. The listener thread alone reads the subscriber
 * connection and hands notices to the events; the refresher thread renews the keys before they
 * expire and passes on the directory. After a failure ready() opens the command connection again
 * and restores the held accounts and the room id counter, while resubscribe() does the same for
 * the listener's connection.
 */
#include "gameserver/Cluster.h"

#include "base/Log.h"
#include "protocol/TextFields.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <hiredis/hiredis.h>
#include <limits>
#include <sodium.h>
#include <sys/socket.h>

namespace kerno {

namespace {

constexpr std::string_view kScheme = "redis://";
// Keeps or drops a key only while it still names this instance.
constexpr const char* kRefreshIfMine =
    "if redis.call('get', KEYS[1]) == ARGV[1] then return redis.call('expire', KEYS[1], ARGV[2]) end "
    "return 0";
constexpr const char* kDeleteIfMine =
    "if redis.call('get', KEYS[1]) == ARGV[1] then return redis.call('del', KEYS[1]) end return 0";
// Leases ARGV[1] room ids and returns the end of the lease; the counter never goes below ARGV[2], the
// highest id this instance leased, so that a Redis that lost its data hands out no id again.
constexpr const char* kLeaseIds =
    "local v = redis.call('incrby', KEYS[1], ARGV[1]) local floor = tonumber(ARGV[2]) + tonumber(ARGV[1]) "
    "if v < floor then redis.call('set', KEYS[1], floor) v = floor end return v";
constexpr const char* kRoomIdsKey = "kerno:room-ids";
// Redis is asked once per 1000 rooms. Ids still unused when an instance ends are skipped, not
// handed out again.
constexpr int kRoomIdBlock = 1000;

// hiredis replies can be nested, and freeReplyObject releases the elements along with the outer
// reply.
struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// The arguments go through C varargs, so a std::string must be passed as c_str() for %s, or as
// pointer and size for %b. Each placeholder stays a single argument even when its value holds
// spaces, as the scripts do. The result is null when the connection failed.
template <class... Args> Reply Command(redisContext* c, const char* format, Args... args) {
    return Reply(static_cast<redisReply*>(redisCommand(c, format, args...)));
}

std::string PresenceKey(int accountId) {
    return "kerno:presence:" + std::to_string(accountId);
}
std::string RoomsKey(const std::string& instance) {
    return "kerno:rooms:" + instance;
}
std::string ChannelOf(const std::string& instance) {
    return "kerno:instance:" + instance;
}

// Eight random bytes make 16 hex digits, and the array has one more place for the closing zero.
// Each Connect gets a fresh id, so a restarted server does not take over the keys of its earlier
// run; those expire.
std::string NewInstanceId() {
    unsigned char bytes[8];
    randombytes_buf(bytes, sizeof bytes);
    char hex[2 * sizeof bytes + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

// "host:port" after the scheme, the port 1-65535; nothing else is taken (a password in the address
// would show in the process list).
bool ReadUrl(std::string_view url, std::string& host, int& port) {
    if (!url.starts_with(kScheme)) return false;
    url.remove_prefix(kScheme.size());
    if (url.ends_with('/')) url.remove_suffix(1);
    const auto colon = url.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || url.find('@') != std::string_view::npos)
        return false;
    host = std::string(url.substr(0, colon));
    const std::string_view digits = url.substr(colon + 1);
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The digits must be read to the end, so "6379x" fails, as do 0, 65536 and a negative port.
    return read.ec == std::errc() && read.ptr == digits.data() + digits.size() && port > 0 && port < 65536;
}

// Returns a connection the caller must free, or null after logging why. Connecting is given two
// seconds.
redisContext* Open(const std::string& host, int port) {
    const timeval timeout{2, 0};
    redisContext* c = redisConnectWithTimeout(host.c_str(), port, timeout);
    if (!c || c->err) {
        Log::w("Cluster: Redis at " + host + ":" + std::to_string(port) + " does not answer" +
                   (c ? std::string(": ") + c->errstr : ""),
               5);
        if (c) redisFree(c);
        return nullptr;
    }
    // The password comes from the environment and is sent before any other command; unset or empty
    // means no AUTH at all.
    if (const char* password = std::getenv("KERNO_REDIS_PASSWORD"); password && *password) {
        const Reply auth = Command(c, "AUTH %s", password);
        if (!auth || auth->type == REDIS_REPLY_ERROR) {
            Log::w("Cluster: Redis refused the password of KERNO_REDIS_PASSWORD", 5);
            redisFree(c);
            return nullptr;
        }
    }
    return c;
}

// The connection notices arrive on, subscribed to the instance's channel.
redisContext* OpenSubscriber(const std::string& host, int port, const std::string& instance) {
    redisContext* c = Open(host, port);
    if (!c) return nullptr;
    // It waits for notices as long as it takes.
    redisSetTimeout(c, timeval{0, 0});
    // This reads the confirmation of the subscription, so the listener normally starts with real
    // notices.
    const Reply subscribed = Command(c, "SUBSCRIBE %s", ChannelOf(instance).c_str());
    if (!subscribed || subscribed->type == REDIS_REPLY_ERROR) {
        Log::w("Cluster: subscribing failed: " + std::string(subscribed ? subscribed->str : c->errstr), 5);
        redisFree(c);
        return nullptr;
    }
    return c;
}

// A null reply means the connection broke and the text is in the context; an error reply carries
// its own text. After a false result the reply is not null, so callers may read its type.
bool Failed(const Reply& reply, redisContext* c, std::string_view what) {
    if (reply && reply->type != REDIS_REPLY_ERROR) return false;
    Log::w("Cluster: " + std::string(what) + " failed: " + (reply ? reply->str : c->errstr), 5);
    return true;
}

} // namespace

// Returns null, with the reason logged, when the address or either connection fails. Two
// connections are needed because one that is subscribed takes no ordinary commands.
std::unique_ptr<Cluster> Cluster::Connect(std::string_view url, Settings settings, Events events) {
    std::string host;
    int port = 0;
    if (!ReadUrl(url, host, port)) {
        Log::w("Cluster: \"" + std::string(url) + "\" is not redis://host:port", 5);
        return nullptr;
    }
    redisContext* commands = Open(host, port);
    if (!commands) return nullptr;
    const std::string instance = NewInstanceId();
    // Subscribed before anyone can name this instance.
    redisContext* subscriber = OpenSubscriber(host, port, instance);
    if (!subscriber) {
        redisFree(commands);
        return nullptr;
    }
    Log::w("Cluster: instance " + instance + " on Redis at " + host + ":" + std::to_string(port), 3);
    return std::unique_ptr<Cluster>(
        new Cluster(commands, subscriber, instance, host, port, settings, std::move(events)));
}

Cluster::Cluster(redisContext* commands, redisContext* subscriber, std::string instance, std::string host,
                 int port, Settings settings, Events events)
    : commands(commands), subscriber(subscriber), instance(std::move(instance)), host(std::move(host)),
      port(port), settings(settings), events(std::move(events)) {
    // Started in the body, when all members are set, since both threads use them at once.
    listener = std::thread([this] { listen(); });
    refresher = std::thread([this] { refreshLoop(); });
}

Cluster::~Cluster() {
    // Set before the wake-up and the shutdown, so that a thread roused by either finds it true and
    // returns instead of connecting again.
    stopping = true;
    {
        // Notified under wakeLock, so a thread between testing stopping and falling asleep cannot
        // miss it.
        std::lock_guard guard(wakeLock);
        wake.notify_all();
    }
    {
        // The listener's blocking read ends with its socket.
        std::lock_guard guard(subscriberLock);
        ::shutdown(subscriber->fd, SHUT_RDWR);
    }
    // Both threads must be gone before the connections they use are freed.
    listener.join();
    refresher.join();
    {
        std::lock_guard guard(lock);
        // Gives up the accounts and the room listing at once, so the others need not wait for the
        // keys to expire. An account that has moved to another instance keeps its key.
        for (int id : held)
            Command(commands, "EVAL %s 1 %s %s", kDeleteIfMine, PresenceKey(id).c_str(), instance.c_str());
        Command(commands, "DEL %s", RoomsKey(instance).c_str());
    }
    redisFree(commands);
    redisFree(subscriber);
}

bool Cluster::Claim(int accountId) {
    std::lock_guard guard(lock);
    // Held here whatever Redis says now: claimed again when it is back.
    held.insert(accountId);
    // ready() may reconnect and claim the held accounts, this one included, but only where no key
    // exists. Another instance's key therefore survives to be seen by the SET below.
    if (!ready()) return false;
    const std::string key = PresenceKey(accountId);
    // GET makes SET return the value it replaced, so taking the account and learning the previous
    // holder are one step that no other instance can cut into.
    const Reply before = Command(commands, "SET %s %s EX %d GET", key.c_str(), instance.c_str(),
                                 static_cast<int>(settings.presenceTtl.count()));
    if (Failed(before, commands, "presence of account " + std::to_string(accountId))) return false;
    // No key before, or this instance's own, means there is nobody to tell. Otherwise the old
    // holder gets "T <account>" on its channel.
    if (before->type == REDIS_REPLY_STRING && instance != before->str) {
        const std::string notice = "T " + std::to_string(accountId);
        Command(commands, "PUBLISH %s %s", ChannelOf(before->str).c_str(), notice.c_str());
    }
    return true;
}

void Cluster::Release(int accountId) {
    std::lock_guard guard(lock);
    // Dropped first, so refresh() and reconnect() stop renewing it: should the call below fail,
    // the key still runs out by itself.
    held.erase(accountId);
    const Reply done =
        Command(commands, "EVAL %s 1 %s %s", kDeleteIfMine, PresenceKey(accountId).c_str(), instance.c_str());
    Failed(done, commands, "release of account " + std::to_string(accountId));
}

// Empty both when nobody holds the account and when Redis does not answer; callers cannot tell the
// two apart.
std::optional<std::string> Cluster::HolderOf(int accountId) {
    std::lock_guard guard(lock);
    if (!ready()) return std::nullopt;
    const Reply holder = Command(commands, "GET %s", PresenceKey(accountId).c_str());
    if (Failed(holder, commands, "presence lookup") || holder->type != REDIS_REPLY_STRING)
        return std::nullopt;
    return std::string(holder->str, holder->len);
}

bool Cluster::SendTo(int accountId, std::string_view text) {
    // HolderOf takes the lock itself, so it runs before the lock is taken here.
    const std::optional<std::string> holder = HolderOf(accountId);
    if (!holder) return false;
    const std::string message = "D " + std::to_string(accountId) + " " + std::string(text);
    std::lock_guard guard(lock);
    return ready() && publish(*holder, message, "delivery to account " + std::to_string(accountId));
}

void Cluster::PublishRooms(const std::vector<std::string>& listings) {
    std::string joined;
    // Each listing ends in a line break and ReadDirectory splits at them, so a listing must not
    // contain one.
    for (const std::string& listing : listings) joined += listing + "\n";
    std::lock_guard guard(lock);
    // Kept even when Redis is away, so setRoomsKey can write it again later.
    roomListing = std::move(joined);
    setRoomsKey();
}

// Needs lock held. Each write also starts the expiry anew, so the listing of an instance that
// stops disappears after instanceTtl.
void Cluster::setRoomsKey() {
    if (!ready()) return;
    const Reply set = Command(commands, "SET %s %b EX %d", RoomsKey(instance).c_str(), roomListing.data(),
                              roomListing.size(), static_cast<int>(settings.instanceTtl.count()));
    Failed(set, commands, "room listing");
}

std::vector<Cluster::RoomEntry> Cluster::OtherRooms() {
    // Turns a failed read into an empty list. ReadDirectory keeps the difference between no rooms
    // and no answer.
    auto directory = ReadDirectory();
    return directory ? std::move(directory->rooms) : std::vector<RoomEntry>{};
}

std::optional<Cluster::Directory> Cluster::ReadDirectory() {
    Directory directory;
    std::lock_guard guard(lock);
    if (!ready()) return std::nullopt;
    std::string cursor = "0";
    std::vector<std::string> keys;
    // SCAN hands out the keys in pages. The cursor of one page asks for the next, and "0" marks
    // the end; a page without keys is not the end.
    do {
        const Reply page = Command(commands, "SCAN %s MATCH kerno:rooms:* COUNT 1000", cursor.c_str());
        if (Failed(page, commands, "room directory") || page->type != REDIS_REPLY_ARRAY ||
            page->elements != 2)
            return std::nullopt;
        cursor = page->element[0]->str;
        const redisReply* found = page->element[1];
        for (std::size_t k = 0; k < found->elements; ++k) keys.emplace_back(found->element[k]->str);
    } while (cursor != "0");
    const std::string own = RoomsKey(instance);
    for (const std::string& key : keys) {
        if (key == own) continue;
        const Reply listing = Command(commands, "GET %s", key.c_str());
        // A key that expired since the scan is an instance gone; a failed call tells nothing.
        if (Failed(listing, commands, "room listing")) return std::nullopt;
        if (listing->type != REDIS_REPLY_STRING) continue;
        // The two sizes differ by the length of the common prefix, so cutting that much leaves the
        // other instance's id.
        const std::string other = key.substr(own.size() - instance.size());
        // Added before its lines are read, so an instance with no rooms is still known to be
        // running.
        directory.instances.push_back(other);
        for (const std::string& line : TextFields::Split(std::string(listing->str, listing->len), '\n'))
            if (!line.empty()) directory.rooms.push_back({other, line});
    }
    return directory;
}

// The kind must not be 'T' or 'D', which listen() takes for its own notices. The sender's id goes
// before the body, so the receiver knows whom to answer.
bool Cluster::Relay(const std::string& to, char kind, int accountId, std::string_view body) {
    const std::string message =
        std::string(1, kind) + " " + std::to_string(accountId) + " " + instance + " " + std::string(body);
    std::lock_guard guard(lock);
    return ready() && publish(to, message, "relay to instance " + to);
}

// Needs lock held and a ready connection. PUBLISH answers with the number of subscribers reached,
// so 0 means the instance is not listening and counts as not sent; success does not say that the
// message was handled.
bool Cluster::publish(const std::string& to, const std::string& message, std::string_view what) {
    const Reply sent =
        Command(commands, "PUBLISH %s %b", ChannelOf(to).c_str(), message.data(), message.size());
    return !Failed(sent, commands, what) && sent->type == REDIS_REPLY_INTEGER && sent->integer > 0;
}

std::optional<int> Cluster::NextRoomId() {
    std::lock_guard guard(lock);
    // The ids run from nextRoomId up to but not including roomIdsEnd, so Redis is needed only when
    // the block is used up.
    if (nextRoomId >= roomIdsEnd) {
        if (!ready()) return std::nullopt;
        // The last argument is the highest id leased so far. Having leased up to 1000, this
        // instance gets 2000 next; if Redis lost its counter, INCRBY yields only 1000 and the
        // script lifts it to 1000 + 1000.
        const Reply lease = Command(commands, "EVAL %s 1 %s %d %d", kLeaseIds, kRoomIdsKey, kRoomIdBlock,
                                    std::max(roomIdsEnd - 1, 0));
        // The largest int is refused too, because roomIdsEnd is one more than the last id.
        if (Failed(lease, commands, "room id lease") || lease->type != REDIS_REPLY_INTEGER ||
            lease->integer > std::numeric_limits<int>::max() - 1)
            return std::nullopt;
        // A lease ending at 2000 sets the end to 2001 and the next id to 1001, giving 1001 to
        // 2000.
        roomIdsEnd = static_cast<int>(lease->integer) + 1;
        nextRoomId = roomIdsEnd - kRoomIdBlock;
    }
    return nextRoomId++;
}

// Runs on the listener thread, and so do the events it calls; a slow one delays the notices behind
// it. No lock is held during them, so they may call back into the cluster.
void Cluster::listen() {
    while (!stopping) {
        void* raw = nullptr;
        if (redisGetReply(subscriber, &raw) != REDIS_OK) {
            // At shutdown the destructor closes the socket, which ends the read in the same way as
            // a lost connection.
            if (stopping) return;
            Log::w("Cluster: the subscription to Redis ended (" + std::string(subscriber->errstr) +
                       "), subscribing again",
                   5);
            if (!resubscribe()) return;
            continue;
        }
        const Reply message(static_cast<redisReply*>(raw));
        // A published message has three elements: its type, the channel and the text. A
        // subscription confirmation has a number in third place and is passed over.
        if (message->type != REDIS_REPLY_ARRAY || message->elements != 3 ||
            message->element[2]->type != REDIS_REPLY_STRING)
            continue;
        const std::string_view text(message->element[2]->str, message->element[2]->len);
        // "T <account>", "D <account> <text>" or a relay's "<kind> <account> <from instance> <body>"
        const auto space = text.size() < 3 ? text.npos : text.find(' ', 2);
        // For "D 42 hi" the space is at 4, so two characters from position 2 give "42". "T 42" has
        // no second space and the rest of the text is the number.
        const std::string_view number =
            text.size() < 3 ? "" : text.substr(2, space == text.npos ? text.npos : space - 2);
        int accountId = 0;
        const auto read = std::from_chars(number.data(), number.data() + number.size(), accountId);
        // The empty test comes first: a text under three characters has no number, and text[1] is
        // then not read.
        if (number.empty() || text[1] != ' ' || read.ec != std::errc() ||
            read.ptr != number.data() + number.size()) {
            Log::w("Cluster: unreadable notice from Redis dropped", 5);
            continue;
        }
        // A notice that crossed a newer log-in here is stale: the presence says who holds him now.
        if (text[0] == 'T' && events.sessionTaken && HolderOf(accountId) != instance)
            events.sessionTaken(accountId);
        else if (text[0] == 'D' && space != std::string_view::npos && events.delivered)
            events.delivered(accountId, std::string(text.substr(space + 1)));
        else if (text[0] != 'T' && text[0] != 'D' && space != std::string_view::npos && events.relayed) {
            const std::string_view rest = text.substr(space + 1);
            // Only the first space divides, so the body may hold more: "ab12 hi there" gives the
            // sender "ab12" and the body "hi there".
            const auto end = rest.find(' ');
            if (end == std::string_view::npos || end == 0) {
                Log::w("Cluster: relay without its sender dropped", 5);
                continue;
            }
            events.relayed(text[0], accountId, std::string(rest.substr(0, end)),
                           std::string(rest.substr(end + 1)));
        }
    }
}

// Tries about once a second until it succeeds, and returns false only when stopping. The instance
// id stays the same, as the presence keys in Redis name it. Notices published in between are lost,
// since Redis does not keep them for a subscriber that is away.
bool Cluster::resubscribe() {
    std::unique_lock guard(wakeLock);
    while (!stopping) {
        if (redisContext* fresh = OpenSubscriber(host, port, instance)) {
            // The destructor reads the socket of subscriber under this lock, so the old connection
            // must not be freed and replaced while it does.
            std::lock_guard swap(subscriberLock);
            redisFree(subscriber);
            subscriber = fresh;
            Log::w("Cluster: subscribed again", 3);
            return true;
        }
        wake.wait_for(guard, std::chrono::seconds(1), [this] { return stopping.load(); });
    }
    return false;
}

// Needs lock held, as it may replace commands. hiredis keeps an error in the context for good, so
// a failed connection is of no more use and a new one is opened at the next call.
bool Cluster::ready() {
    return !commands->err || reconnect();
}

bool Cluster::reconnect() {
    redisContext* fresh = Open(host, port);
    if (!fresh) return false;
    // The old connection is given up only once the new one stands; until then commands stays
    // valid, with its error.
    redisFree(commands);
    commands = fresh;
    // Redis may have lost everything: the accounts held here are claimed again where nobody else has.
    const std::string ttl = std::to_string(settings.presenceTtl.count());
    for (int id : held)
        Command(commands, "SET %s %s EX %s NX", PresenceKey(id).c_str(), instance.c_str(), ttl.c_str());
    // A lease of 0 ids: it hands out nothing but lifts the counter to the highest id leased here,
    // should Redis have lost it.
    if (roomIdsEnd > 0) Command(commands, "EVAL %s 1 %s 0 %d", kLeaseIds, kRoomIdsKey, roomIdsEnd - 1);
    Log::w("Cluster: connected to Redis again, " + std::to_string(held.size()) + " accounts claimed again",
           3);
    return true;
}

void Cluster::refreshLoop() {
    // A third of the lifetime, so a key outlives one missed renewal: with 90 seconds it is renewed
    // every 30.
    const auto presenceEvery = settings.presenceTtl / 3;
    auto presenceDue = std::chrono::steady_clock::now() + presenceEvery;
    std::unique_lock guard(wakeLock);
    while (!stopping) {
        // Sleeps for the shorter of the two intervals, so neither task is held up by the other;
        // presenceDue then decides whether the accounts are due.
        wake.wait_for(
            guard, std::min<std::chrono::steady_clock::duration>(settings.directoryInterval, presenceEvery),
            [this] { return stopping.load(); });
        if (stopping) return;
        // Released during the Redis calls and events, so the destructor and resubscribe() need not
        // wait for them to take it.
        guard.unlock();
        if (std::chrono::steady_clock::now() >= presenceDue) {
            refresh();
            presenceDue = std::chrono::steady_clock::now() + presenceEvery;
        }
        publishDirectory();
        guard.lock();
    }
}

void Cluster::publishDirectory() {
    if (events.ownRooms) {
        // Called without lock, which PublishRooms then takes itself. With no such event the last
        // listing is written again, just to keep its key alive.
        PublishRooms(events.ownRooms());
    } else {
        std::lock_guard guard(lock);
        setRoomsKey();
    }
    if (!events.directory) return;
    // A failed read is not passed on, so the receiver keeps its last picture instead of seeing
    // every other instance vanish.
    if (auto directory = ReadDirectory()) events.directory(std::move(*directory));
}

bool Cluster::refresh() {
    std::lock_guard guard(lock);
    if (!ready()) return false;
    const std::string ttl = std::to_string(settings.presenceTtl.count());
    // All commands are queued first and then sent together, which spares a round trip per account.
    // Exactly one reply per command must be read below, or later calls would get the answers meant
    // for these.
    for (int id : held)
        redisAppendCommand(commands, "EVAL %s 1 %s %s %s", kRefreshIfMine, PresenceKey(id).c_str(),
                           instance.c_str(), ttl.c_str());
    bool answered = true;
    for (std::size_t k = 0; k < held.size(); ++k) {
        void* raw = nullptr;
        if (redisGetReply(commands, &raw) != REDIS_OK) {
            Log::w("Cluster: presence refresh failed: " + std::string(commands->errstr), 5);
            // The replies still due are lost with this connection: its error makes ready() replace
            // it at the next call.
            return false;
        }
        const Reply reply(static_cast<redisReply*>(raw));
        answered = answered && reply->type != REDIS_REPLY_ERROR;
    }
    return answered;
}

} // namespace kerno
