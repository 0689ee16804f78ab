/*
 * Starts redis-server as a child process and treats it as up only once it answers a PING. A
 * nonzero port is the mark of a running server, so start() sets it and clears it again on failure,
 * and both the constructor and Restart() go through start(). The destructor ends the child before
 * deleting its folder.
 */
#include "tests/gameserver/RedisServer.h"

#include "tests/gameserver/PgServer.h"

#include <chrono>
#include <csignal>
#include <hiredis/hiredis.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kerno {

RedisServer::RedisServer() {
    char pattern[] = "/tmp/kerno-redis-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir = pattern;
    // A port taken between the question and the start makes the start fail: try another.
    for (int attempt = 0; attempt < 5 && port == 0; ++attempt)
        if (start(FreeLoopbackPort())) return;
}

// Call only while the server is running. The port is saved before being cleared, and waitpid makes
// sure the old process is gone before its port is bound again.
bool RedisServer::Restart() {
    const int same = port;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
    port = 0;
    return start(same);
}

bool RedisServer::start(int candidate) {
    const std::string portText = std::to_string(candidate), folder = dir.string();
    // These pointers borrow from portText and folder, which must outlive the spawn call; the final
    // nullptr ends the list.
    std::vector<const char*> argv = {
        "redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1", "--dir",     folder.c_str(),
        "--save",       "",       "--appendonly",   "no",     "--logfile", "redis.log", nullptr};
    if (posix_spawnp(&pid, "redis-server", nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) {
        pid = 0;
        return false;
    }
    // Set before the loop because answers() connects to this port. With 100 rounds of 50 ms, the
    // pauses add up to at most five seconds.
    port = candidate;
    for (int wait = 0; wait < 100 && !answers(); ++wait) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (answers()) return true;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
    port = 0;
    return false;
}

RedisServer::~RedisServer() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

std::string RedisServer::Url() const {
    return "redis://127.0.0.1:" + std::to_string(port);
}

bool RedisServer::answers() const {
    redisContext* c = redisConnect("127.0.0.1", port);
    bool up = false;
    if (c && !c->err) {
        auto* reply = static_cast<redisReply*>(redisCommand(c, "PING"));
        // An error reply does not count as up.
        up = reply && reply->type == REDIS_REPLY_STATUS;
        if (reply) freeReplyObject(reply);
    }
    if (c) redisFree(c);
    return up;
}

} // namespace kerno
