#pragma once

#include "gameserver/SessionHandler.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kerno {

// The application of the transport tests: "LOGIN" logs the session in, "BATCH" is answered with three
// messages joined by "#", "MANY" with `ManyFrames()` at once, "FLOOD" with far more than a queue holds;
// a picture is sent back, anything else echoed. On stopping, every open session gets "FSDISCONNECT". Records
// what it was told.
class EchoApplication : public SessionHandler {
public:
    Outbox* outbox = nullptr;

    // Numbered messages of 1.5 KB, every hundredth a picture: close to a megabyte, more than the
    // sockets' buffers hold while the client does not read.
    static std::vector<std::string> ManyFrames() {
        std::vector<std::string> frames;
        for (int i = 0; i < 600; ++i)
            frames.push_back(i % 100 == 50 ? "I;Flag;" + std::to_string(i)
                                           : "n" + std::to_string(i) + ":" + std::string(1500, 'x'));
        return frames;
    }

    void OnOpen(const SessionInfo& session) override {
        std::lock_guard guard(lock);
        open.insert(session.id);
        channels.push_back(session.channel);
        changed.notify_all();
    }

    void OnFrame(SessionId session, std::string data) override {
        {
            std::lock_guard guard(lock);
            frames.push_back(data);
        }
        if (data == "LOGIN") {
            outbox->LoggedIn(session);
            outbox->Send(session, "OK");
        } else if (data == "BATCH") {
            outbox->Send(session, "m1#m2#m3");
        } else if (data == "MANY") {
            for (std::string& frame : ManyFrames()) outbox->Send(session, std::move(frame));
        } else if (data == "FLOOD") {
            for (int i = 0; i < 100000; ++i)
                if (!outbox->Send(session, std::string(1024, 'f'))) {
                    std::lock_guard guard(lock);
                    ++refusedSends;
                    break;
                }
        } else if (data.starts_with("I")) {
            outbox->Send(session, data); // a picture goes back as it came
        } else {
            outbox->Send(session, "echo:" + data);
        }
    }

    void OnClose(SessionId session) override {
        std::lock_guard guard(lock);
        open.erase(session);
        ++closed;
        changed.notify_all();
    }

    void OnStopping() override {
        std::lock_guard guard(lock);
        for (SessionId session : open) outbox->Send(session, "FSDISCONNECT");
    }

    // Waits up to five seconds for `count` sessions to have closed.
    bool WaitClosed(int count) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(5), [&] { return closed >= count; });
    }
    bool WaitOpen(std::size_t count) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(5), [&] { return open.size() >= count; });
    }
    std::vector<std::string> Frames() {
        std::lock_guard guard(lock);
        return frames;
    }
    int RefusedSends() {
        std::lock_guard guard(lock);
        return refusedSends;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::set<SessionId> open;
    std::vector<Channel> channels;
    std::vector<std::string> frames;
    int closed = 0;
    int refusedSends = 0;
};

} // namespace kerno
