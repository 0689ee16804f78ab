#pragma once

#include "tests/base/SpawnPiped.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kerno {

// The real kerno-server as a child process on free loopback ports, in a data folder of its own (several
// may run side by side, removed at the end), or in one the test keeps so that a second server finds
// what the first one stored.
class ServerProcess {
public:
    // `extra`: more kerno-server options (timings of the test).
    explicit ServerProcess(const std::vector<std::string>& extra = {}, std::filesystem::path keptData = {})
        : ownsData(keptData.empty()) {
        if (ownsData) {
            std::string folder = (std::filesystem::temp_directory_path() / "kerno-server-test-XXXXXX").string();
            if (!::mkdtemp(folder.data())) return;
            dataDir = folder;
        } else {
            dataDir = std::move(keptData);
            std::filesystem::create_directories(dataDir);
        }
        std::vector<std::string> args = {KERNO_SERVER_PROGRAM,
                                         "--data-dir",
                                         dataDir.string(),
                                         "--host",
                                         "127.0.0.1",
                                         "--text-port",
                                         "0",
                                         "--picture-port",
                                         "0",
                                         "--web-port",
                                         "0",
                                         "--threads",
                                         "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        const SpawnPiped child(std::move(args));
        pid = child.pid;
        if (child.readEnd < 0) return;
        stdoutOfChild = ::fdopen(child.readEnd, "r");
        char line[256];
        while (pid > 0 && std::fgets(line, sizeof line, stdoutOfChild)) {
            const char* ports = std::strstr(line, "text port ");
            if (ports && std::sscanf(ports, "text port %hu, picture port %hu, web port %hu", &textPort,
                                     &picturePort, &webPort) >= 1)
                break;
        }
        // The program keeps logging: its output is read to the end so that it never waits on the pipe.
        if (stdoutOfChild)
            drain = std::thread([file = stdoutOfChild] {
                char rest[256];
                while (std::fgets(rest, sizeof rest, file)) {
                }
            });
    }
    ~ServerProcess() {
        if (pid > 0 && !exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (drain.joinable()) drain.join();
        if (stdoutOfChild) std::fclose(stdoutOfChild);
        std::error_code ignored;
        if (ownsData && !dataDir.empty()) std::filesystem::remove_all(dataDir, ignored);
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

    std::uint16_t textPort = 0, picturePort = 0, webPort = 0;

private:
    std::filesystem::path dataDir;
    bool ownsData = true;
    pid_t pid = -1;
    bool exited = false;
    FILE* stdoutOfChild = nullptr;
    std::thread drain;
};

} // namespace kerno
