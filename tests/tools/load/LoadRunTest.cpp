#include "tools/load/LoadRun.h"

#include "tools/load/LoadOptions.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kerno {
namespace {

// kerno-load-tables as its own process on free loopback ports, stopped by its pid.
class TablesServer {
public:
    TablesServer() {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char program[] = KERNO_LOAD_TABLES;
        char* argv[] = {program, nullptr};
        if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output = ::fdopen(out[0], "r");
        char line[256] = {};
        if (pid > 0 && output && std::fgets(line, sizeof line, output)) {
            std::istringstream words(line);
            std::string listening;
            words >> listening >> textPort >> webPort;
        }
    }
    ~TablesServer() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (output) std::fclose(output);
    }

    pid_t pid = 0;
    std::uint16_t textPort = 0, webPort = 0;

private:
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
    TablesServer server;
    ASSERT_GT(server.textPort, 0);
    LoadOptions options;
    options.webSocket = GetParam().webSocket;
    options.port = options.webSocket ? server.webPort : server.textPort;
    options.rooms = 3;
    options.people = GetParam().people;
    options.thinkMs = 200;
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
    EXPECT_GE(summary.movesSent, summary.seats * 8);
    EXPECT_LE(summary.movesSent, summary.seats * 11);
    EXPECT_EQ(summary.echoesReceived, summary.movesSent);
    EXPECT_EQ(summary.messagesReceived, summary.movesSent * options.people);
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
    options.thinkMs = 100;
    options.json = true;
    {
        TablesServer server;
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
