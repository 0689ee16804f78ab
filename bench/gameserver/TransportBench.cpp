// The game server's transport on loopback: frames through one connection to an application that
// answers each (frame in → application → frame out), and the server's memory per idle connection.
#include "EchoServer.h"
#include "LoopbackClient.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace kerno {

namespace {

GameServerSettings BenchSettings() {
    GameServerSettings settings = EchoServer::Loopback(4);
    settings.maxConnectionsPerAddress = settings.maxConnections; // every client is on 127.0.0.1
    settings.limits.messagesPerSecond = 1e9;                     // the bench measures the path, not the limit
    settings.limits.messageBurst = 1e9;
    return settings;
}

// The process's resident memory in bytes.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

const std::string kPlayedCard = ";;S;PCC;1002;1002;;;;;VK;;;;;3;;";

} // namespace

// One message at a time: the client waits for each answer.
void BM_RoundTripsThroughOneConnection(benchmark::State& state) {
    EchoServer echo(BenchSettings());
    if (!echo.started) return state.SkipWithError("no server");
    LoopbackClient client(echo.server.TextPort());
    for (auto _ : state) {
        client.Send(kPlayedCard);
        benchmark::DoNotOptimize(client.Read());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTripsThroughOneConnection)->UseRealTime();

// A batch of messages written at once, then all their answers read: the connection's throughput.
void BM_PipelinedMessagesThroughOneConnection(benchmark::State& state) {
    EchoServer echo(BenchSettings());
    if (!echo.started) return state.SkipWithError("no server");
    LoopbackClient client(echo.server.TextPort());
    const auto batch = static_cast<int>(state.range(0));
    std::string frames;
    for (int i = 0; i < batch; ++i) frames += FrameCodec::Encode(kPlayedCard);
    for (auto _ : state) {
        client.SendRaw(frames);
        for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(client.Read());
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PipelinedMessagesThroughOneConnection)->Arg(100)->UseRealTime();

// The server's resident memory for N open text connections that send nothing after connecting.
void BM_MemoryPerIdleConnection(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        EchoServer echo(BenchSettings());
        if (!echo.started) return state.SkipWithError("no server");
        // A first connection, so that the threads' and buffers' first allocations are not counted.
        LoopbackClient first(echo.server.TextPort());
        echo.app.WaitOpen(1);
        const long before = ResidentBytes();
        std::vector<std::unique_ptr<LoopbackClient>> clients;
        for (std::size_t i = 0; i < count; ++i)
            clients.push_back(std::make_unique<LoopbackClient>(echo.server.TextPort()));
        if (!echo.app.WaitOpen(count + 1)) return state.SkipWithError("connections not all open");
        const long after = ResidentBytes();
        state.counters["bytes_per_connection"] =
            static_cast<double>(after - before) / static_cast<double>(count);
        state.counters["connections"] = static_cast<double>(count);
        clients.clear();
    }
}
BENCHMARK(BM_MemoryPerIdleConnection)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace kerno
