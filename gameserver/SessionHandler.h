#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kerno {

// A connection's handle on the game server; never reused while the server runs.
using SessionId = std::uint64_t;

enum class Channel { Text, Picture, WebSocket };

struct SessionInfo {
    SessionId id = 0;
    Channel channel = Channel::Text;
    // The peer's address, for limits and logs only; never sent to other players.
    std::string address;
};

// What the transport offers the server's application: frames to a session, and closing it.
// Callable from any thread.
class Outbox {
public:
    virtual ~Outbox() = default;
    // Queues one frame's data (a message text, several joined by "#", or a picture message). False when
    // the session is gone, or its outgoing queue is full, in which case the session is closed.
    virtual bool Send(SessionId session, std::string data) = 0;
    // Closes the session once what is already queued has gone out.
    virtual void Close(SessionId session, std::string_view reason) = 0;
    // The session logged in: the log-in time-out no longer applies to it.
    virtual void LoggedIn(SessionId session) = 0;
    // Runs `work` on the session's strand, after the frames the application is handling; false when
    // the session is gone (then `work` never runs).
    virtual bool Post(SessionId session, std::function<void()> work) = 0;
};

// What the transport tells the application, on the session's strand. Handlers never block.
class SessionHandler {
public:
    virtual ~SessionHandler() = default;
    virtual void OnOpen(const SessionInfo& session) = 0;
    // One client frame: exactly one message text, or one picture message (data beginning with "I").
    virtual void OnFrame(SessionId session, std::string data) = 0;
    // The connection is gone (a notice, FIN, RST, time-out or a refused frame alike).
    virtual void OnClose(SessionId session) = 0;
    // The server is stopping: no new connection is accepted, and every open session is closed once
    // what is queued for it (such as a last "FSDISCONNECT") has gone out. Called once, on no strand.
    virtual void OnStopping() {}
};

} // namespace kerno
