#pragma once

#include "gameserver/Connection.h"
#include "gameserver/ServerMetrics.h"
#include "gameserver/SessionRegistry.h"
#include "gameserver/StaticFiles.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kerno {

struct GameServerSettings {
    std::string host = "0.0.0.0";
    // 0 lets the system choose (tests); the chosen ports are read back from the server.
    std::uint16_t textPort = 52520;
    std::uint16_t picturePort = 52525;
    std::uint16_t webPort = 8080;
    // TLS on every port when both are set (PEM files).
    std::filesystem::path certificate;
    std::filesystem::path privateKey;
    // The web build's page, served on the web port; none when empty.
    std::filesystem::path webRoot;
    unsigned threads = 0; // 0: one per core
    std::size_t maxConnections = 10000;
    std::size_t maxConnectionsPerAddress = 64; // a household or a carrier's shared address, not a flood
    std::chrono::seconds drainTimeout{10};
    TransportLimits limits;
};

// The listeners of kerno-server on a few I/O threads: the text and picture TCP channels and the web
// port, every connection a session of the application on its own strand.
class GameServer {
public:
    explicit GameServer(GameServerSettings settings);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds every port and starts the threads, every session served by `handler`; false (logged) when
    // a port or the certificate fails.
    bool Start(SessionHandler& handler);
    // Stops accepting, tells the application, lets every queued frame go out, closes every session
    // and stops the threads. Safe to call twice.
    void Stop();

    // The I/O threads' context: what runs on it shares their threads.
    boost::asio::io_context& Io() { return io; }
    // What the application sends through.
    Outbox& Sessions() { return registry; }
    ServerMetrics& Metrics() { return metrics; }
    std::uint16_t TextPort() const { return port(text); }
    std::uint16_t PicturePort() const { return port(picture); }
    std::uint16_t WebPort() const { return port(web); }

private:
    struct Listener {
        boost::asio::ip::tcp::acceptor acceptor;
        Channel channel;
    };

    bool listen(std::unique_ptr<Listener>& listener, std::uint16_t portNumber, Channel channel);
    void accept(Listener& listener);
    void opened(Listener& listener, boost::asio::ip::tcp::socket socket);
    // Why a new connection from `address` is not taken, or nullptr.
    const char* refusalFor(const std::string& address) const;
    bool setUpTls();
    static std::uint16_t port(const std::unique_ptr<Listener>& listener);

    GameServerSettings settings;
    SessionHandler* handler = nullptr;
    // One thread: what it posts to itself runs next on it, waking no other thread.
    boost::asio::io_context io{settings.threads == 1 ? 1 : BOOST_ASIO_CONCURRENCY_HINT_DEFAULT};
    std::optional<boost::asio::ssl::context> tls;
    std::optional<StaticFiles> staticFiles;
    SessionRegistry registry;
    ServerMetrics metrics;
    ConnectionContext context;
    std::unique_ptr<Listener> text, picture, web;
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
};

} // namespace kerno
