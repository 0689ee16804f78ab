#pragma once

#include "gameserver/FrameIntake.h"
#include "gameserver/SessionHandler.h"
#include "gameserver/TransportLimits.h"

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

class ServerMetrics;
class SessionRegistry;
class StaticFiles;

// What every connection of one server shares.
struct ConnectionContext {
    SessionHandler* handler = nullptr;
    SessionRegistry& registry;
    ServerMetrics& metrics;
    TransportLimits limits;
    const StaticFiles* staticFiles = nullptr; // the web page's folder, when one is served
};

// One client connection (a session), confined to its strand: a bounded outgoing queue with one write
// in flight, the log-in and idle time-outs, and the close that lets queued frames go out first. The
// channels (framed TCP, WebSocket) supply the reads and writes.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(ConnectionContext& context, SessionInfo info, boost::asio::any_io_executor strand);
    virtual ~Connection() = default;

    const SessionInfo& Info() const { return info; }
    // "session 7 (text, 127.0.0.1)", for log lines.
    std::string Describe() const;

    // Any thread. Queues one frame's data; false when closing or when the queue is full (then the
    // connection is dropped: its reader fell behind).
    bool Send(std::string data);
    // Any thread. Closes once what is queued has gone out.
    void Close(std::string reason);
    // Any thread. Ends the log-in time-out.
    void LoggedIn();
    // Any thread. Runs `work` on the strand unless the connection is gone by then; false when it is
    // already gone.
    bool Post(std::function<void()> work);
    // Starts the channel's handshake and reads; the application hears OnOpen once it is done.
    void Start();

protected:
    using ErrorCode = boost::system::error_code;

    // On the strand. The handshake, then opened() and the reads.
    virtual void startIo() = 0;
    // On the strand, one at a time: writes the frames in order, then calls written(). The first
    // frame's first `sentOfFirst` bytes on the wire went out already (by writeDirect).
    virtual void writeFrames(const std::vector<std::string>& frames, std::size_t sentOfFirst) = 0;
    // What a write from the sender's own thread sent of one frame: all of it, or its first bytes.
    struct DirectWrite {
        bool whole = false;
        std::size_t sent = 0;
    };
    // Any thread, under the queue's lock, while the connection is open and nothing is queued or in
    // flight: writes the frame at once without blocking where the channel can (no hand-over to the
    // strand); what does not fit in the socket's buffer goes by the strand.
    virtual DirectWrite writeDirect(const std::string&) { return {}; }
    // On the strand: a graceful close (TLS or WebSocket closing handshake, FIN); ended() follows
    // when the peer is gone or the grace time is over.
    virtual void shutdownIo() = 0;
    // On the strand: closes the socket at once.
    virtual void abortIo() = 0;
    // On the strand, before abortIo: what the system still holds to send is dropped, not sent (a
    // reader too slow for his queue would otherwise be fed the whole socket buffer after the close).
    virtual void discardUnsent() = 0;

    void opened();
    // Client data as it arrives; whole frames go to the application.
    void received(std::string_view bytes);
    void receivedMessage(std::string data, bool text);
    void written(const ErrorCode& error);
    // The connection is gone; `why` goes to the log when it is not an ordinary close.
    void ended(std::string_view why);
    // A frame broke a limit: one log line, and the connection is closed at once.
    void refuse(const std::string& why);
    bool isDone() const { return state == State::Done; }

    ConnectionContext& context;
    SessionInfo info;
    boost::asio::any_io_executor strand;

private:
    enum class State { Starting, Open, Closing, ShuttingDown, Done };

    void deliver(std::string data);
    void writeNext();
    void beginShutdown();
    void armTimer();
    void onTimer();
    void closeOnStrand(std::string reason);

    std::atomic<State> state{State::Starting};
    bool loggedIn = false;
    bool toldApplication = false;
    FrameIntake intake;
    boost::asio::steady_timer timer;
    std::chrono::steady_clock::time_point openedAt, lastActivity;

    std::mutex queueLock;
    std::vector<std::string> queue; // waiting for the write in flight; empty, it holds no memory
    std::size_t queuedBytes = 0;    // of the frames waiting and in flight
    std::size_t queuedFrames = 0;
    std::size_t sentOfFirst = 0; // of the first waiting frame, by writeDirect
    bool writing = false;
    std::vector<std::string> inFlight; // on the strand: the frames of the write in flight
};

} // namespace kerno
