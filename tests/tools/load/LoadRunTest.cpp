#include "tools/load/LoadRun.h"

#include "tools/load/LoadOptions.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kerno {
namespace {

// kerno-server as its own process on free loopback ports, in a data folder of its own, stopped by its
// pid. Password hashes at their cheapest and log-ins unlimited: a run signs up many accounts at once.
class GameServerProcess {
public:
    GameServerProcess() {
        std::string folder = (std::filesystem::temp_directory_path() / "kerno-load-test-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return;
        dataDir = folder;
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string data = dataDir.string();
        const char* argv[] = {KERNO_SERVER_PROGRAM,
                              "--data-dir",
                              data.c_str(),
                              "--host",
                              "127.0.0.1",
                              "--text-port",
                              "0",
                              "--picture-port",
                              "0",
                              "--web-port",
                              "0",
                              "--threads",
                              "2",
                              "--room-threads",
                              "2",
                              "--hash-ops",
                              "1",
                              "--hash-memory",
                              "8192",
                              "--logins-per-minute",
                              "100000",
                              "--login-burst",
                              "1000",
                              "--chat-rate",
                              "8",
                              nullptr};
        if (posix_spawn(&pid, KERNO_SERVER_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ) !=
            0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output = ::fdopen(out[0], "r");
        char line[256] = {};
        while (pid > 0 && output && std::fgets(line, sizeof line, output))
            if (std::sscanf(line, "kerno-server: text port %hu, picture port %*u, web port %hu", &textPort,
                            &webPort) == 2)
                break;
    }
    ~GameServerProcess() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (output) std::fclose(output);
        std::error_code ignored;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ignored);
    }

    pid_t pid = 0;
    std::uint16_t textPort = 0, webPort = 0;

private:
    std::filesystem::path dataDir;
    std::FILE* output = nullptr;
};

std::optional<LoadOptions> Parse(std::vector<std::string> words, std::string& error) {
    words.insert(words.begin(), "kerno-load");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    return LoadOptions::Parse(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(LoadOptions, RefusesOtherAddressesAndUnboundedRuns) {
    const std::vector<std::vector<std::string>> refused = {
        {"--host", "10.1.2.3"}, {"--host", "example.org"}, {"--host", "0.0.0.0"},
        {"--rooms", "10001"},   {"--idle", "40001"},       {"--seconds", "601"},
        {"--seconds", "0"},     {"--people", "3"},         {"--think-ms", "1"}};
    for (const auto& words : refused) {
        std::string error;
        EXPECT_FALSE(Parse(words, error)) << words[0] << " " << words[1];
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    for (const char* host : {"127.0.0.1", "127.3.4.5", "::1", "localhost"})
        EXPECT_TRUE(Parse({"--host", host}, error)) << host << ": " << error;
}

TEST(LoadFigures, NearestRankPercentilesAndOwnProcess) {
    std::vector<double> samples;
    for (int i = 1000; i >= 1; --i) samples.push_back(i);
    const Percentiles p = Percentiles::Of(samples);
    EXPECT_EQ(p.p50, 501);
    EXPECT_EQ(p.p99, 991);
    EXPECT_EQ(p.p999, 1000);
    EXPECT_EQ(p.max, 1000);
    std::vector<double> none;
    EXPECT_EQ(Percentiles::Of(none).max, 0);

    const auto self = ProcessFigures::Read(static_cast<int>(::getpid()));
    ASSERT_TRUE(self);
    EXPECT_GT(self->rssKb, 0);
    EXPECT_FALSE(ProcessFigures::Read(0x7ffffff0));
}

struct SmallRun {
    bool webSocket;
    int people;
};

class LoadRunOnServer : public ::testing::TestWithParam<SmallRun> {};

// Every move's echo comes back to its mover, and every seated person receives every move of his room:
// counts the run can verify.
TEST_P(LoadRunOnServer, CountsAddUp) {
    GameServerProcess server;
    ASSERT_GT(server.textPort, 0);
    LoadOptions options;
    options.webSocket = GetParam().webSocket;
    options.port = options.webSocket ? server.webPort : server.textPort;
    options.rooms = 3;
    options.people = GetParam().people;
    // At the server's rate of eight table messages a second.
    options.thinkMs = 250;
    options.seconds = 2;
    options.idle = 12;
    options.serverPid = server.pid;
    options.json = true;
    LoadSummary summary;
    {
        LoadRun run(options);
        summary = run.Run();
    }
    EXPECT_EQ(summary.roomsSeated, 3);
    EXPECT_EQ(summary.seats, 3 * options.people);
    EXPECT_EQ(summary.refusals, 0);
    // Each person moves about every think time over the two seconds.
    EXPECT_GE(summary.movesSent, summary.seats * 6);
    EXPECT_LE(summary.movesSent, summary.seats * 9);
    EXPECT_EQ(summary.echoesReceived, summary.movesSent);
    EXPECT_EQ(summary.moveCopiesReceived, summary.movesSent * options.people);
    EXPECT_GE(summary.messagesReceived, summary.moveCopiesReceived);
    EXPECT_GT(summary.latencyMs.p50, 0);
    EXPECT_LE(summary.latencyMs.p50, summary.latencyMs.p99);
    EXPECT_LE(summary.latencyMs.p99, summary.latencyMs.p999);
    EXPECT_LE(summary.latencyMs.p999, summary.latencyMs.max);
    ASSERT_TRUE(summary.serverBefore && summary.serverAfter);
    EXPECT_GE(summary.serverAfter->cpuMs, summary.serverBefore->cpuMs);
    EXPECT_GT(summary.serverAfter->rssKb, 0);
    EXPECT_EQ(summary.idleLoggedIn, 12);

    const std::string json = summary.ToJson(options);
    EXPECT_NE(json.find("\"echoesReceived\":" + std::to_string(summary.movesSent)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Transports, LoadRunOnServer,
                         ::testing::Values(SmallRun{false, 4}, SmallRun{false, 2}, SmallRun{true, 4}),
                         [](const auto& info) {
                             return std::string(info.param.webSocket ? "WebSocket" : "Tcp") +
                                    std::to_string(info.param.people) + "People";
                         });

// A server that goes away during the run: the run ends within its bounds and counts the losses.
TEST(LoadRun, ServerGoneIsCountedNotAwaited) {
    LoadSummary summary;
    LoadOptions options;
    options.rooms = 2;
    options.seconds = 2;
    options.thinkMs = 250;
    options.json = true;
    {
        GameServerProcess server;
        ASSERT_GT(server.textPort, 0);
        options.port = server.textPort;
        LoadRun run(options);
        // Killed once the play has begun: some moves have come back.
        std::thread stop([&server, &run] {
            for (int i = 0; i < 2000 && run.Counters().echoesReceived == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(server.pid, SIGKILL);
        });
        summary = run.Run();
        stop.join();
    }
    EXPECT_EQ(summary.roomsSeated, 2);
    EXPECT_EQ(summary.refusals, 8);
    EXPECT_GT(summary.echoesReceived, 0);
    EXPECT_LE(summary.echoesReceived, summary.movesSent);
}

} // namespace
} // namespace kerno
