#include "LoopbackClient.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kerno {

namespace {

// The real kerno-server as a child process on free loopback ports, in its own data folder.
class ServerProcess {
public:
    ServerProcess() {
        dataDir =
            std::filesystem::temp_directory_path() / ("kerno-server-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string data = dataDir.string();
        const char* argv[] = {
            KERNO_SERVER_PROGRAM, "--data-dir", data.c_str(), "--host", "127.0.0.1", "--text-port", "0",
            "--picture-port",     "0",          "--web-port", "0",      "--threads", "2",           nullptr};
        if (posix_spawn(&pid, KERNO_SERVER_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ) !=
            0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        stdoutOfChild = ::fdopen(out[0], "r");
        char line[256];
        while (pid > 0 && std::fgets(line, sizeof line, stdoutOfChild)) {
            const char* ports = std::strstr(line, "text port ");
            if (ports && std::sscanf(ports, "text port %hu", &textPort) == 1) break;
        }
    }
    ~ServerProcess() {
        if (pid > 0 && !exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (stdoutOfChild) std::fclose(stdoutOfChild);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // The exit status after `signal`, or -1 when the program did not end normally.
    int Stop(int signal) {
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::uint16_t textPort = 0;

private:
    std::filesystem::path dataDir;
    pid_t pid = -1;
    bool exited = false;
    FILE* stdoutOfChild = nullptr;
};

} // namespace

TEST(ServerProgram, AnswersALogInThenDrainsOnSigtermAndExitsZero) {
    for (int signal : {SIGTERM, SIGINT}) {
        ServerProcess server;
        ASSERT_NE(server.textPort, 0) << "no listening line from the program";
        LoopbackClient client(server.textPort);
        ASSERT_TRUE(client.Send(";;F;FPAL;;;;209;;;nobody;[{723MA9U}];;;;;;"));
        const auto reply = client.Read();
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->find(";FSRL;"), std::string::npos) << *reply;
        EXPECT_EQ(server.Stop(signal), 0);
        EXPECT_TRUE(client.Closed());
    }
}

} // namespace kerno
