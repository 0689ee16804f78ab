#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace kerno {

// A throw-away redis-server for tests: no persistence, its folder in /tmp, on a free loopback port,
// stopped by its pid with the object.
class RedisServer {
public:
    RedisServer();
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    bool Running() const { return port != 0; }
    // "redis://127.0.0.1:<port>"
    std::string Url() const;
    // Killed outright and started again on the same port, empty.
    bool Restart();

private:
    bool start(int candidate);
    bool answers() const;

    std::filesystem::path dir;
    pid_t pid = 0;
    int port = 0;
};

} // namespace kerno
