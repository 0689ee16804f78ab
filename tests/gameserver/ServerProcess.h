#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kerno {

// The real kerno-server (program) as a child process on free loopback ports, in a data folder: its
// own fresh one, removed at the end, or one given by the test, kept so that a second server finds
// what the first one stored.
class ServerProcess {
public:
    explicit ServerProcess(const char* program, std::filesystem::path keptData = {})
        : dataDir(keptData.empty() ? std::filesystem::temp_directory_path() /
                                         ("kerno-server-test-" + std::to_string(::getpid()))
                                   : keptData),
          ownsData(keptData.empty()) {
        std::filesystem::create_directories(dataDir);
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string data = dataDir.string();
        const char* argv[] = {
            program,          "--data-dir", data.c_str(), "--host", "127.0.0.1", "--text-port", "0",
            "--picture-port", "0",          "--web-port", "0",      "--threads", "2",           nullptr};
        if (posix_spawn(&pid, program, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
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
        if (ownsData) std::filesystem::remove_all(dataDir, ignored);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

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
    bool ownsData = true;
    pid_t pid = -1;
    bool exited = false;
    FILE* stdoutOfChild = nullptr;
};

} // namespace kerno
