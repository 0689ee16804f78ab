/*
 * Runs the load generator against a real server process and checks that its counts agree with each
 * other. Parse() feeds command lines to the option parser, and the figures test checks the
 * percentile and process readings on their own. The parameterised run then plays a few rooms over
 * each transport, and the last test kills the server in mid-run to see the losses counted.
 */
#include "tools/load/LoadRun.h"

#include "tests/gameserver/ServerProcess.h"
#include "tools/load/LoadOptions.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kerno {
namespace {

// Password hashes at their cheapest and log-ins unlimited: a run signs up many accounts at once.
const std::vector<std::string> kLoadSettings = {"--hash-ops",          "1",      "--hash-memory", "8192",
                                                "--logins-per-minute", "100000", "--login-burst", "1000",
                                                "--chat-rate",         "8"};

std::optional<LoadOptions> Parse(std::vector<std::string> words, std::string& error) {
    // The first argument is the program's name by convention, so the words under test start at
    // index 1.
    words.insert(words.begin(), "kerno-load");
    std::vector<char*> argv;
    // The pointers lead into `words`, which is this function's own copy and must not change size
    // once they are taken. The list has no null at its end; argc alone gives its length.
    for (std::string& word : words) argv.push_back(word.data());
    return LoadOptions::Parse(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(LoadOptions, RefusesOtherAddressesAndUnboundedRuns) {
    const std::vector<std::vector<std::string>> refused = {
        {"--host", "10.1.2.3"}, {"--host", "example.org"}, {"--host", "0.0.0.0"},
        {"--rooms", "10001"},   {"--idle", "40001"},       {"--seconds", "601"},
        {"--seconds", "0"},     {"--people", "3"},         {"--think-ms", "1"}};
    // Each refusal must also fill in `error`, so that the person at the command line learns the
    // reason.
    for (const auto& words : refused) {
        std::string error;
        EXPECT_FALSE(Parse(words, error)) << words[0] << " " << words[1];
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // Loopback addresses in several spellings are accepted, including one other than 127.0.0.1.
    for (const char* host : {"127.0.0.1", "127.3.4.5", "::1", "localhost"})
        EXPECT_TRUE(Parse({"--host", host}, error)) << host << ": " << error;
}

TEST(LoadFigures, NearestRankPercentilesAndOwnProcess) {
    std::vector<double> samples;
    // The samples go in descending order, so the result is right only if Of() does not rely on
    // sorted input.
    for (int i = 1000; i >= 1; --i) samples.push_back(i);
    const Percentiles p = Percentiles::Of(samples);
    // In sorted order the value at index i is i + 1. The expected 501, 991 and 1000 are therefore
    // the entries at indices 500, 990 and 999, which is 1000 times 0.5, 0.99 and 0.999.
    EXPECT_EQ(p.p50, 501);
    EXPECT_EQ(p.p99, 991);
    EXPECT_EQ(p.p999, 1000);
    EXPECT_EQ(p.max, 1000);
    // No samples must give zeros instead of reading from an empty list.
    std::vector<double> none;
    EXPECT_EQ(Percentiles::Of(none).max, 0);

    const auto self = ProcessFigures::Read(static_cast<int>(::getpid()));
    ASSERT_TRUE(self);
    EXPECT_GT(self->rssKb, 0);
    // An id far above those Linux hands out, so there is no such process and the reading must come
    // back empty.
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
    ServerProcess server(kLoadSettings);
    // Without a port there is nothing to connect to, so the test ends here.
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
    // Gives the run the process to measure for the before and after figures checked below.
    options.serverPid = server.Pid();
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
    // Two seconds at 250 ms make about 8 moves a person, and 6 to 9 allow for the start and end.
    // With three rooms of four that is 72 to 108 moves from 12 seats.
    EXPECT_LE(summary.movesSent, summary.seats * 9);
    EXPECT_EQ(summary.echoesReceived, summary.movesSent);
    // The mover is among the receivers, so one move in a room of four counts four copies: 96 moves
    // give 384.
    EXPECT_EQ(summary.moveCopiesReceived, summary.movesSent * options.people);
    EXPECT_GE(summary.messagesReceived, summary.moveCopiesReceived);
    EXPECT_GT(summary.latencyMs.p50, 0);
    EXPECT_LE(summary.latencyMs.p50, summary.latencyMs.p99);
    EXPECT_LE(summary.latencyMs.p99, summary.latencyMs.p999);
    EXPECT_LE(summary.latencyMs.p999, summary.latencyMs.max);
    // Both readings are optional and are dereferenced below, so the test stops if either is
    // absent.
    ASSERT_TRUE(summary.serverBefore && summary.serverAfter);
    EXPECT_GE(summary.serverAfter->cpuMs, summary.serverBefore->cpuMs);
    EXPECT_GT(summary.serverAfter->rssKb, 0);
    EXPECT_EQ(summary.idleLoggedIn, 12);

    const std::string json = summary.ToJson(options);
    // Searches for the number of moves under the name of the echoes, which fits because the two
    // were found equal above.
    EXPECT_NE(json.find("\"echoesReceived\":" + std::to_string(summary.movesSent)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Transports, LoadRunOnServer,
                         ::testing::Values(SmallRun{false, 4}, SmallRun{false, 2}, SmallRun{true, 4}),
                         [](const auto& info) {
                             // Forms the end of each test's name, such as "Tcp4People" or
                             // "WebSocket4People". Names must differ within the suite and hold
                             // only letters, digits or underscores.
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
        ServerProcess server(kLoadSettings);
        ASSERT_GT(server.textPort, 0);
        options.port = server.textPort;
        LoadRun run(options);
        // Killed once the play has begun: some moves have come back.
        std::thread stop([&server, &run] {
            // Waits at most 2000 times 10 ms, about 20 seconds, and then kills the server in any
            // case, so the thread ends even if no echo arrives.
            for (int i = 0; i < 2000 && run.Counters().echoesReceived == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(server.Pid(), SIGKILL);
        });
        summary = run.Run();
        // The thread holds references to the server and the run, so it must finish before this
        // block destroys them.
        stop.join();
    }
    EXPECT_EQ(summary.roomsSeated, 2);
    // With two rooms this comes to four a room: everyone who was seated is counted as lost.
    EXPECT_EQ(summary.refusals, 8);
    EXPECT_GT(summary.echoesReceived, 0);
    // Moves under way when the server dies get no echo, so equality cannot be expected here.
    EXPECT_LE(summary.echoesReceived, summary.movesSent);
}

} // namespace
} // namespace kerno
