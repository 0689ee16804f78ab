/*
 * Turns the command line into a LoadOptions value or a text saying why not. CLI11 writes each
 * option straight into the struct, so an option not given keeps its default, and the bounds are
 * checked during parsing. The host is checked afterwards, when its final value is known.
 */
#include "tools/load/LoadOptions.h"

#include <CLI/CLI.hpp>
#include <boost/asio/ip/address.hpp>

namespace kerno {

namespace {

bool IsLoopback(const std::string& host) {
    if (host == "localhost") return true;
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(host, error);
    return !error && address.is_loopback();
}

} // namespace

std::optional<LoadOptions> LoadOptions::Parse(int argc, char** argv, std::string& error) {
    LoadOptions o;
    CLI::App app{"kerno-load: rooms of four seats played against a kerno-server on this machine"};
    app.add_option("--host", o.host, "server address (loopback only)");
    app.add_option("--port", o.port, "text channel port, or the web port with --websocket");
    app.add_option("--join-port", o.joinPort,
                   "port the joining people connect to (another kerno-server instance); default --port");
    app.add_flag("--websocket", o.webSocket, "play over WebSocket at /WS");
    app.add_option("--rooms", o.rooms, "rooms of four seats")->check(CLI::Range(0, kMaxRooms));
    // Only 2 or 4, because LoadRun spaces the people evenly over four seats.
    app.add_option("--people", o.people, "persons seated per room")->check(CLI::IsMember({2, 4}));
    app.add_option("--think-ms", o.thinkMs, "time between two moves of one person")
        ->check(CLI::Range(10, 60000));
    app.add_option("--seconds", o.seconds, "measured play time")->check(CLI::Range(1, kMaxSeconds));
    app.add_option("--idle", o.idle, "idle logged-in connections")->check(CLI::Range(0, kMaxIdle));
    app.add_option("--server-pid", o.serverPid, "server process for CPU and memory");
    app.add_option("--game-type", o.gameType, "game type of the rooms")->check(CLI::Range(0, 6));
    app.add_option("--threads", o.threads, "I/O threads")->check(CLI::Range(1, 64));
    app.add_flag("--login", o.logIn, "log in the accounts of an earlier run instead of signing up");
    app.add_option("--prefix", o.prefix, "nickname prefix (letters and digits)");
    app.add_option("--password", o.password, "password of every account");
    app.add_flag("--json", o.json, "print the summary as one JSON object");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // A request for help also returns nothing, with the help text in place of an error.
        error = app.help();
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!IsLoopback(o.host)) {
        error = "refused: " + o.host + " is not a loopback address";
        return std::nullopt;
    }
    return o;
}

} // namespace kerno
