#pragma once

#include "tests/base/SpawnPiped.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kerno {

// One scripted client (kerno_e2e_client) as a child process in a data folder of its own; its "e2e"
// lines are read with a bound, so that a hung peer fails the test instead of holding it.
class ClientProcess {
public:
    ClientProcess(const std::string& nickname, std::vector<std::string> options) {
        dataDir = std::filesystem::temp_directory_path() /
                  ("kerno-client-" + nickname + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        std::vector<std::string> args = {KERNO_CLIENT_PROGRAM, "--data-dir", dataDir.string(), "--nickname",
                                         nickname};
        args.insert(args.end(), options.begin(), options.end());
        const SpawnPiped child(std::move(args));
        pid = child.pid;
        fd = child.readEnd;
    }
    ~ClientProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) ::close(fd);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Reads "e2e" lines until one starts with `prefix` (returned without "e2e "), or "" when the
    // program ends or `seconds` pass first. Every line read stays in `lines`.
    std::string Await(const std::string& prefix, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            for (; seen < lines.size(); ++seen)
                if (lines[seen].rfind(prefix, 0) == 0) return lines[seen++];
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(int(left.count()))) return "";
        }
    }

    const std::filesystem::path& DataDir() const { return dataDir; }
    // Everything it told so far, for a failure message.
    std::string Told() const {
        std::string all;
        for (const std::string& line : lines) all += line + "; ";
        return all;
    }

    std::vector<std::string> lines;

private:
    bool ReadSome(int ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, std::size_t(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            if (pending.rfind("e2e ", 0) == 0) lines.push_back(pending.substr(4, end - 4));
        return true;
    }

    std::filesystem::path dataDir;
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
    std::size_t seen = 0;
};

} // namespace kerno
