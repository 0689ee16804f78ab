// kerno-load-tables: the game server's transport with tables that relay each move to their four seats
// and a 60 Hz step of every table; the Kerno side of tools/perf/side-by-side.sh and kerno-load's test
// server. Loopback only. Prints "listening <text port> <web port>"; on SIGTERM or SIGINT prints
// "stats <json>" and stops.
#include "gameserver/GameServer.h"
#include "tools/load/tables/TableRelay.h"

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

int main(int argc, char** argv) {
    kerno::GameServerSettings settings;
    settings.host = "127.0.0.1";
    settings.textPort = settings.picturePort = settings.webPort = 0;
    settings.threads = 2;
    settings.maxConnections = 40000;
    CLI::App app{"kerno-load-tables: tables of four seats on the game server's transport, loopback only"};
    app.add_option("--threads", settings.threads, "I/O threads")->check(CLI::Range(1, 64));
    app.add_option("--max-connections", settings.maxConnections, "open connections at most");
    CLI11_PARSE(app, argc, argv);
    // A moving table relays at most one move per person per think time: well under the default rate.
    settings.limits.messagesPerSecond = 50;

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // every thread made from here on inherits it

    // The server needs the handler and the handler the server's outbox: the outbox is forwarded.
    struct Forward : kerno::Outbox {
        kerno::Outbox* to = nullptr;
        bool Send(kerno::SessionId s, std::string data) override { return to->Send(s, std::move(data)); }
        void Close(kerno::SessionId s, std::string_view why) override { to->Close(s, why); }
        void LoggedIn(kerno::SessionId s) override { to->LoggedIn(s); }
    } forward;
    kerno::TableRelay relay(forward);
    kerno::GameServer server(settings, relay);
    forward.to = &server.Sessions();
    if (!server.Start()) return 1;
    std::cout << "listening " << server.TextPort() << " " << server.WebPort() << std::endl;

    std::atomic<bool> running{true};
    std::atomic<double> worstLateMs{0};
    std::thread ticks([&] {
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::microseconds(1000000 / 60);
        auto next = Clock::now() + period;
        while (running) {
            std::this_thread::sleep_until(next);
            const double late = std::chrono::duration<double, std::milli>(Clock::now() - next).count();
            if (late > worstLateMs) worstLateMs = late;
            relay.Tick();
            next += period;
            if (Clock::now() > next) next = Clock::now() + period; // a missed tick is not made up
        }
    });

    int signal = 0;
    sigwait(&stopSignals, &signal);
    running = false;
    ticks.join();
    std::cout << "stats {\"worstTickLateMs\":" << worstLateMs << ",\"tablesOpen\":" << relay.TableCount()
              << ",\"movesRelayed\":" << relay.Relayed() << "}" << std::endl;
    server.Stop();
    return 0;
}
