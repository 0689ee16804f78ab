#pragma once

#include "gameserver/Accounts.h"
#include "gameserver/GameServer.h"
#include "gameserver/GameServerApp.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>
#include <thread>

namespace kerno {

// kerno-server's parts in this process: the transport on free loopback ports (two I/O threads), the
// application with its metrics, and one thread for the rooms.
class LoopbackServer {
public:
    using Adjust = std::function<void(GameServerSettings&, AppSettings&)>;

    // `roomsOnIoThreads`: the rooms step on the transport's I/O threads, as kerno-server
    // --rooms-on-io-threads runs them.
    LoopbackServer(Accounts& accounts, const std::filesystem::path& dataDir, const Adjust& adjust = {},
                   bool roomsOnIoThreads = false) {
        GameServerSettings settings;
        settings.host = "127.0.0.1";
        settings.textPort = settings.picturePort = settings.webPort = 0;
        settings.threads = 2;
        AppSettings appSettings;
        appSettings.dataDir = dataDir;
        if (adjust) adjust(settings, appSettings);
        server = std::make_unique<GameServer>(settings);
        app = std::make_unique<GameServerApp>(roomsOnIoThreads ? server->Io() : rooms, server->Sessions(),
                                              accounts, appSettings, &server->Metrics());
        started = server->Start(*app);
        roomThread = std::thread([this] { rooms.run(); });
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Every session closed, then the rooms stopped. Safe to call twice.
    void Stop() {
        server->Stop();
        busy.reset();
        rooms.stop();
        if (roomThread.joinable()) roomThread.join();
    }

    bool started = false;
    boost::asio::io_context rooms;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> busy =
        boost::asio::make_work_guard(rooms);
    std::unique_ptr<GameServer> server;
    std::unique_ptr<GameServerApp> app;
    std::thread roomThread;
};

} // namespace kerno
