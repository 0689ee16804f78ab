#pragma once

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kerno {

// The real kerno-server as a child process on free loopback ports, in a data folder of its own, with
// any further options given.
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& extra = {}) {
        std::string folder = (std::filesystem::temp_directory_path() / "kerno-server-test-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return;
        dataDir = folder;
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> words = {KERNO_SERVER_PROGRAM,
                                          "--data-dir",
                                          folder,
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
                                          "2"};
        words.insert(words.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, KERNO_SERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        stdoutOfChild = ::fdopen(out[0], "r");
        char line[256];
        while (pid > 0 && std::fgets(line, sizeof line, stdoutOfChild)) {
            const char* ports = std::strstr(line, "text port ");
            if (ports &&
                std::sscanf(ports, "text port %hu, picture port %*u, web port %hu", &textPort, &webPort) == 2)
                break;
        }
    }
    ~ServerProcess() {
        if (pid > 0 && !exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (stdoutOfChild) std::fclose(stdoutOfChild);
        std::error_code ignored;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ignored);
    }

    // The exit status after `signal`, or -1 when the program did not end normally.
    int Stop(int signal) {
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t Pid() const { return pid; }

    std::uint16_t textPort = 0, webPort = 0;

private:
    std::filesystem::path dataDir;
    pid_t pid = -1;
    bool exited = false;
    FILE* stdoutOfChild = nullptr;
};

} // namespace kerno
