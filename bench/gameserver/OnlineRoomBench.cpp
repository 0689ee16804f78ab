// kerno-server's real application on loopback: messages through one room to its four seated people
// (frame in → session → room strand → each seat's frame out), and the memory of idle logged-in
// connections.
#include "LoopbackPerson.h"
#include "LoopbackServer.h"
#include "gameserver/Store.h"
#include "tests/base/TempDataDir.h"

#include <array>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace kerno {

namespace {

using namespace LoopbackPerson;

// The process's resident memory in bytes.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The server with every rate limit lifted (the bench measures the path, not the limits) and rooms
// that never start by themselves, on a SQLite store in a folder of its own.
struct RealServer {
    RealServer()
        : store(Store::Open("", data.path)), accounts(*store, {PasswordHasher::Cost::Cheapest(), 209, {}}),
          loopback(accounts, data.path, [](GameServerSettings& server, AppSettings& app) {
              server.threads = 4;
              server.maxConnectionsPerAddress = server.maxConnections; // every client is on 127.0.0.1
              server.limits.messagesPerSecond = server.limits.messageBurst = 1e9;
              app.messageRate = app.messageBurst = 1e9;
              app.loginsPerMinute = app.loginBurst = 1e9;
              app.startWaitSeconds = 1e9;
          }) {}

    TempDataDir data;
    std::unique_ptr<Store> store;
    Accounts accounts;
    LoopbackServer loopback;
};

// Reads until `count` messages of `code` came in; false when the connection ends first.
bool ReadMessages(LoopbackClient& client, const std::string& code, int count) {
    for (int k = 0; k < count; ++k)
        if (!ReadUntil(client, code)) return false;
    return true;
}

} // namespace

// One person switches robot play on and off in a batch of messages; the room tells all four seats
// each time. Items are the messages sent; each goes out four times.
void BM_RoomMessagesToFourSeats(benchmark::State& state) {
    RealServer real;
    const std::uint16_t port = real.loopback.server->TextPort();
    std::array<std::unique_ptr<LoopbackClient>, 4> people;
    std::array<int, 4> ids{};
    for (int s = 0; s < 4; ++s) {
        people[s] = std::make_unique<LoopbackClient>(port);
        ids[s] = SignUp(*people[s], "Seat" + std::to_string(s + 1));
    }
    const int roomId = CreateRoom(*people[0], 1);
    for (int s = 1; s < 4; ++s)
        if (!JoinRoom(*people[s], 1, roomId, s + 1)) return state.SkipWithError("not seated");
    MessageStruct toggle = Message("S", Consts::EV_PLAYER_AUTO);
    toggle.RoomId = roomId;
    toggle.PlayerSender = toggle.i1 = ids[0];
    const auto batch = static_cast<int>(state.range(0));
    std::string frames;
    for (int k = 0; k < batch; ++k) frames += FrameCodec::Encode(toggle.Serialize());
    for (auto _ : state) {
        people[0]->SendRaw(frames);
        for (auto& person : people)
            if (!ReadMessages(*person, Consts::EV_PLAYER_AUTO, batch))
                return state.SkipWithError("a seat missed its messages");
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["frames_out_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * batch * 4), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoomMessagesToFourSeats)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

// The server's resident memory for N connections logged in (signed up) and idle since.
void BM_MemoryPerIdleLoggedInConnection(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        RealServer real;
        const std::uint16_t port = real.loopback.server->TextPort();
        // A first person, so that the threads' and the store's first allocations are not counted.
        LoopbackClient first(port);
        if (SignUp(first, "First") <= 0) return state.SkipWithError("no sign-up");
        const long before = ResidentBytes();
        std::vector<std::unique_ptr<LoopbackClient>> clients;
        for (std::size_t i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<LoopbackClient>(port));
            if (SignUp(*clients.back(), "Idle" + std::to_string(i)) <= 0)
                return state.SkipWithError("a sign-up failed");
        }
        const long after = ResidentBytes();
        state.counters["bytes_per_connection"] =
            static_cast<double>(after - before) / static_cast<double>(count);
        state.counters["connections"] = static_cast<double>(count);
        clients.clear();
    }
}
BENCHMARK(BM_MemoryPerIdleLoggedInConnection)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace kerno
