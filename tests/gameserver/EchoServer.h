#pragma once

#include "EchoApplication.h"
#include "gameserver/GameServer.h"

namespace kerno {

// The transport on free loopback ports with the echo application behind it, started at once and
// stopped with the object.
class EchoServer {
public:
    // Every port on 127.0.0.1 given by the system, `threads` I/O threads.
    static GameServerSettings Loopback(int threads = 2) {
        GameServerSettings settings;
        settings.host = "127.0.0.1";
        settings.textPort = settings.picturePort = settings.webPort = 0;
        settings.threads = threads;
        return settings;
    }

    explicit EchoServer(const GameServerSettings& settings = Loopback()) : server(settings) {
        app.outbox = &server.Sessions();
        started = server.Start(app);
    }
    ~EchoServer() { server.Stop(); }
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    EchoApplication app;
    GameServer server;
    bool started = false;
};

} // namespace kerno
