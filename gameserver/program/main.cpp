// kerno-server: the game server of online play. Listens on the text and picture TCP channels and the
// web port, keeps accounts in the database, and stops cleanly on SIGTERM or SIGINT.
#include "base/Config.h"
#include "base/Log.h"
#include "gameserver/Accounts.h"
#include "gameserver/Cluster.h"
#include "gameserver/GameServer.h"
#include "gameserver/GameServerApp.h"
#include "gameserver/Store.h"
#include "protocol/Scrambling.h"

#include <CLI/CLI.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace {

using namespace kerno;

// An empty variable counts as unset. With HOME=/srv/game and no XDG_DATA_HOME the result is
// /srv/game/.local/share/kerno-server; with neither, a folder relative to the working directory.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "kerno-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "kerno-server";
    return "kerno-server-data";
}

// What the command line fills in. The member initialisers are the defaults, which the help shows
// where an option captures them.
struct Options {
    std::filesystem::path dataDir = DefaultDataDir();
    std::string db;
    std::string cluster;
    std::size_t dbConnections = 4;
    GameServerSettings server;
    AppSettings app;
    // Zero means one thread per core, worked out in main, and the value is unused when the rooms
    // run on the I/O threads.
    unsigned roomThreads = 0;
    bool roomsOnIoThreads = false;
    Accounts::Settings accounts;
    // Plain seconds for the parser, since the limits hold chrono durations. AddOptions fills them
    // from the limits and main writes them back after parsing.
    int loginTimeout = 0, idleTimeout = 0, keepAliveIdle = 0;
};

// Binds each option to a member of `o` by reference, so `o` must stay in place until parsing is
// done. A default is captured when its option is added, so a value that should appear in the help
// has to be set before that.
void AddOptions(CLI::App& cli, Options& o) {
    TransportLimits& limits = o.server.limits;
    // Without these three lines an option not given would come back from main as a timeout of zero
    // instead of the limit's default.
    o.loginTimeout = static_cast<int>(limits.loginTimeout.count());
    o.idleTimeout = static_cast<int>(limits.idleTimeout.count());
    o.keepAliveIdle = static_cast<int>(limits.keepAliveIdle.count());
    cli.add_option("--data-dir", o.dataDir,
                   "Data folder: the SQLite database, players' photos, ConfigZovoze.ini")
        ->capture_default_str();
    cli.add_option("--db", o.db,
                   "Database: postgresql://… for PostgreSQL; default the SQLite file in the data folder");
    cli.add_option("--cluster", o.cluster,
                   "redis://host:port shared by several instances (with --db postgresql://…): presence, "
                   "one session per account, one lobby, rooms of other instances played through it");
    cli.add_option("--db-connections", o.dbConnections, "PostgreSQL connections at most")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    // Read before the option is added, so the variable replaces the default and --assets-dir on
    // the command line still wins over both.
    if (const char* assets = std::getenv("KERNO_ASSETS_DIR"); assets && *assets) o.app.assetsDir = assets;
    cli.add_option("--assets-dir", o.app.assetsDir,
                   "Folder of the robots' pictures, flags and stock avatars (also KERNO_ASSETS_DIR)")
        ->capture_default_str();
    cli.add_option("--room-threads", o.roomThreads, "Threads the rooms run on (0: one per core)")
        ->capture_default_str();
    cli.add_flag("--rooms-on-io-threads", o.roomsOnIoThreads,
                 "Rooms step on the I/O threads, beside their people's connections (no --room-threads)");
    cli.add_option("--account-threads", o.app.accountThreads,
                   "Threads for sign-ups and log-ins (each a slow password hash)")
        ->capture_default_str();
    cli.add_option("--account-queue", o.app.accountQueue,
                   "Sign-ups and log-ins waiting for a thread at most; more are refused")
        ->capture_default_str();
    cli.add_option("--seat-hold", o.app.seatHoldSeconds, "Seconds a dropped player's seat is kept for him")
        ->capture_default_str();
    cli.add_option("--time-scale", o.app.roomTimeScale,
                   "Room seconds per real second: 1 for people; tests play whole games faster")
        ->check(CLI::Range(0.1, 1000.0))
        ->capture_default_str();
    cli.add_option("--start-wait", o.app.startWaitSeconds, "Seconds a new room waits for its master's start")
        ->capture_default_str();
    // PositiveNumber refuses zero, so this limit cannot be switched off that way.
    cli.add_option("--logins-per-minute", o.app.loginsPerMinute,
                   "Log-ins and sign-ups a minute from one address (each costs a password hash)")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("--login-burst", o.app.loginBurst, "Log-ins one address may make at once above that rate")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("--chat-rate", o.app.chatRate,
                   "Table messages (chat, texts, emoji) a second of one person")
        ->check(CLI::Range(0.01, 100.0))
        ->capture_default_str();
    // A reference into the account settings: the two options below write straight to what main
    // passes to Accounts.
    PasswordHasher::Cost& cost = o.accounts.passwordCost;
    cli.add_option("--hash-ops", cost.opsLimit, "Argon2id passes of a password hash")
        ->check(CLI::Range(1ull, 16ull))
        ->capture_default_str();
    // The bounds are 8 << 10 = 8192 bytes and 1 << 30 = 1073741824 bytes, both allowed.
    cli.add_option("--hash-memory", cost.memLimit, "Argon2id memory of a password hash, bytes")
        ->check(CLI::Range(std::size_t{8} << 10, std::size_t{1} << 30))
        ->capture_default_str();
    cli.add_option("--host", o.server.host, "Address to listen on")->capture_default_str();
    // With port 0 the number is known only once the server has started, which is why main prints
    // the ports the server reports and not the options.
    cli.add_option("--text-port", o.server.textPort, "Text channel TCP port (0: any free port)")
        ->capture_default_str();
    cli.add_option("--picture-port", o.server.picturePort, "Picture channel TCP port")->capture_default_str();
    cli.add_option("--web-port", o.server.webPort, "WebSocket (/WS), /healthz, /metrics and the web page")
        ->capture_default_str();
    // The path is checked while parsing, so a mistyped file name ends the program before anything
    // is opened.
    cli.add_option("--cert", o.server.certificate,
                   "TLS certificate chain (PEM); TLS on every port when given")
        ->check(CLI::ExistingFile);
    cli.add_option("--key", o.server.privateKey, "Private key of the certificate (PEM)")
        ->check(CLI::ExistingFile);
    cli.add_option("--web-root", o.server.webRoot, "Folder of the web build's page, served on the web port")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--threads", o.server.threads, "I/O threads (0: one per core)")->capture_default_str();
    cli.add_option("--max-connections", o.server.maxConnections, "Open connections at most")
        ->capture_default_str();
    cli.add_option("--max-per-address", o.server.maxConnectionsPerAddress,
                   "Open connections from one address at most")
        ->capture_default_str();
    cli.add_option("--max-header", limits.maxHeader, "Bytes of a frame header at most")
        ->capture_default_str();
    cli.add_option("--max-text", limits.maxText, "Bytes of a message frame at most")->capture_default_str();
    cli.add_option("--max-picture", limits.maxPicture, "Bytes of a picture frame at most")
        ->capture_default_str();
    cli.add_option("--login-timeout", o.loginTimeout, "Seconds from connecting to logging in")
        ->capture_default_str();
    cli.add_option("--idle-timeout", o.idleTimeout, "Seconds a connection may send nothing")
        ->capture_default_str();
    cli.add_option("--keepalive", o.keepAliveIdle,
                   "Seconds of silence before TCP keep-alive probes and WebSocket pings")
        ->capture_default_str();
    // The limits on queued frames, gathered bytes and the closing grace have no option here and
    // keep the values the settings start with.
    cli.add_option("--queue-bytes", limits.maxQueuedBytes,
                   "Bytes waiting for a slow reader before it is dropped")
        ->capture_default_str();
    cli.add_option("--rate", limits.messagesPerSecond, "Messages a second one connection may send")
        ->capture_default_str();
    cli.add_option("--burst", limits.messageBurst, "Messages one connection may send at once above the rate")
        ->capture_default_str();
    cli.footer(
        "The scrambling key of passwords and profiles is the client's setting: the environment variable\n"
        "KERNO_CRYPT_KEY, else \"CryptKey\" in ConfigZovoze.ini in the data folder, else the built-in\n"
        "default. It is never taken from the command line, where every local user could read it.\n"
        "SIGTERM or SIGINT: stop accepting, say goodbye to every player, let every write finish, exit 0.");
}

// Blocks the stop signals in every thread, so that main alone takes them with sigwait.
sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // A new thread inherits the mask of the thread that starts it, so this must run before the
    // server and room threads exist. A thread with these signals unblocked could receive one, and
    // its default action would end the process at once, without the orderly stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

} // namespace

// Builds the server from the bottom up: settings, store, network server, accounts, application,
// cluster, and then the threads the rooms run on. After that it only waits for a stop signal and
// takes the parts down in an order of its own. A start that fails returns 1 before the room
// threads exist, so there is nothing to join.
int main(int argc, char** argv) {
    CLI::App cli{"kerno-server: the game server of Kerno's online play"};
    Options options;
    AddOptions(cli, options);
    // Returns from main on a bad option and also after --help, so nothing below runs then.
    CLI11_PARSE(cli, argc, argv);
    TransportLimits& limits = options.server.limits;
    limits.loginTimeout = std::chrono::seconds(options.loginTimeout);
    limits.idleTimeout = std::chrono::seconds(options.idleTimeout);
    limits.keepAliveIdle = std::chrono::seconds(options.keepAliveIdle);

    // With the error_code overload a folder that cannot be created does not throw here.
    std::error_code error;
    std::filesystem::create_directories(options.dataDir, error);
    // The order matters: the configuration file lives in the data folder, and the scrambling key
    // may come from that file.
    Config::SetDataRoot(options.dataDir);
    Config::init();
    Scrambling::UseKeySetting();

    if (!options.cluster.empty() && !options.db.starts_with("postgresql://")) {
        Log::w("kerno-server: --cluster needs --db postgresql://…, the accounts every instance shares", 5);
        return 1;
    }
    std::unique_ptr<Store> store = Store::Open(options.db, options.dataDir, options.dbConnections);
    if (!store) return 1;
    // Called before the server is built and the room threads are started, so that they inherit the
    // blocked signals. One that arrives during the start stays pending until sigwait takes it.
    const sigset_t signals = StopSignals();
    GameServer server(options.server);
    Accounts accounts(*store, options.accounts);
    options.app.dataDir = options.dataDir;
    // The rooms step on threads of their own, each room on its strand, or on the I/O threads: a
    // message then goes from its reader to the room and out to the seats without waking a thread.
    boost::asio::io_context rooms;
    // io_context::run returns as soon as it has no work. The guard keeps the room threads in it
    // while no room has anything to do.
    auto roomsBusy = boost::asio::make_work_guard(rooms);
    // With the rooms on the I/O threads, `rooms` is given no handlers here and gets no threads.
    GameServerApp application(options.roomsOnIoThreads ? server.Io() : rooms, server.Sessions(), accounts,
                              options.app, &server.Metrics());
    // Declared after the application because its callbacks refer to it: on an early return the
    // cluster is destroyed first.
    std::unique_ptr<Cluster> cluster;
    if (!options.cluster.empty()) {
        // These callbacks run on the cluster's own threads. They capture the application by
        // reference, so it must outlive the cluster.
        Cluster::Events events;
        events.sessionTaken = [&application](int accountId) { application.SessionTakenElsewhere(accountId); };
        events.delivered = [&application](int accountId, std::string text) {
            application.DeliverFromCluster(accountId, std::move(text));
        };
        events.relayed = [&application](char kind, int accountId, std::string from, std::string body) {
            application.RelayFromCluster(kind, accountId, from, body);
        };
        events.ownRooms = [&application] { return application.DirectoryLines(); };
        events.directory = [&application](Cluster::Directory directory) {
            application.DirectoryFromCluster(directory);
        };
        cluster = Cluster::Connect(options.cluster, Cluster::Settings{}, std::move(events));
        // An instance that was asked to join a cluster does not run alone when connecting fails.
        if (!cluster) return 1;
        // The application gets a plain pointer, and main stays the owner.
        application.UseCluster(cluster.get());
    }
    // Comes after the cluster is attached, so the first player is already served with it. Work
    // posted to `rooms` before its threads start waits in the queue.
    if (!server.Start(application)) return 1;
    // On 8 cores this gives 8 threads by default, 2 with --room-threads 2, and none with
    // --rooms-on-io-threads. hardware_concurrency may return 0 when the count is unknown, hence
    // the minimum of one.
    std::vector<std::thread> roomThreads(options.roomsOnIoThreads ? 0
                                         : options.roomThreads
                                             ? options.roomThreads
                                             : std::max(1u, std::thread::hardware_concurrency()));
    for (std::thread& thread : roomThreads) thread = std::thread([&rooms] { rooms.run(); });
    std::printf("kerno-server: text port %u, picture port %u, web port %u\n", server.TextPort(),
                server.PicturePort(), server.WebPort());
    // Into a pipe or file stdout is buffered in blocks, and without the flush a program waiting
    // for this line would not see it yet.
    std::fflush(stdout);

    int signal = 0;
    // Main sleeps here for the whole life of the server. As the signals are blocked, there is no
    // handler and the shutdown below is ordinary code, free to lock and allocate.
    sigwait(&signals, &signal);
    Log::w(std::string("kerno-server: ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") + ", stopping", 3);
    // What a load run reads of the rooms' clocks.
    std::printf("stats {\"worstTickLateMs\":%.1f}\n", application.WorstRoomLatenessMs());
    std::fflush(stdout);
    // The network side stops first, while the room threads and the cluster are still running.
    server.Stop();
    // The rooms stop before the cluster their relayed seats send through, and the cluster's threads
    // (which call the application) before the application lets go of it.
    roomsBusy.reset();
    // Dropping the guard alone would leave run going as long as a timer is pending. stop makes the
    // threads return after their current handler and leaves queued ones unrun.
    rooms.stop();
    // After the joins no room code runs on these threads, so the cluster can go. With the rooms on
    // the I/O threads the vector is empty.
    for (std::thread& thread : roomThreads) thread.join();
    cluster.reset();
    application.UseCluster(nullptr);
    // The locals are destroyed in reverse order: the application before the rooms, accounts and
    // server it was built on, and the store last of these.
    return 0;
}
