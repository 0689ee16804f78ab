/*
 * Carries one client session from handshake to close, between the socket calls a derived channel
 * supplies and the application's handler. Incoming bytes pass through the frame intake to the
 * handler. Outgoing frames either go straight to the socket on the sender's thread or wait in a
 * queue that writeNext() and written() empty in turns on the strand. The queue, its counters and
 * the writing flag are shared between threads under queueLock, while timers and activity times
 * stay on the strand. A close lets queued frames out before the shutdown; errors and refusals go
 * directly to ended().
 */
#include "gameserver/Connection.h"

#include "base/Log.h"
#include "gameserver/ServerMetrics.h"
#include "gameserver/SessionRegistry.h"

#include <boost/asio/post.hpp>
#include <iterator>
#include <utility>

namespace kerno {

namespace {

const char* ChannelName(Channel channel) {
    switch (channel) {
    case Channel::Text:
        return "text";
    case Channel::Picture:
        return "picture";
    case Channel::WebSocket:
        return "websocket";
    }
    return "?";
}

} // namespace

// The intake reads this->info because the parameter of the same name has already been moved from.
Connection::Connection(ConnectionContext& context, SessionInfo info, boost::asio::any_io_executor strand)
    : context(context), info(std::move(info)), strand(strand), intake(this->info.channel, context.limits),
      timer(strand) {}

std::string Connection::Describe() const {
    return "session " + std::to_string(info.id) + " (" + ChannelName(info.channel) + ", " + info.address +
           ")";
}

// Needs a shared_ptr owner already in place, since shared_from_this() fails without one. Both
// times are set before armTimer(), which computes its deadline from them.
void Connection::Start() {
    boost::asio::post(strand, [self = shared_from_this()] {
        self->openedAt = self->lastActivity = std::chrono::steady_clock::now();
        self->armTimer();
        self->startIo();
    });
}

void Connection::opened() {
    if (state != State::Starting) return;
    state = State::Open;
    // Remembered so that ended() pairs each OnOpen with an OnClose, and sends none for a session
    // that ended during its handshake.
    toldApplication = true;
    context.metrics.ConnectionOpened(info.channel);
    context.handler->OnOpen(info);
}

bool Connection::Send(std::string data) {
    std::unique_lock guard(queueLock);
    if (state != State::Open) return false;
    // Both counters include the frames in flight. With maxQueuedBytes at 1000 and 900 queued, a
    // frame of 100 bytes is accepted and one of 101 drops the connection.
    if (queuedFrames >= context.limits.maxQueuedFrames ||
        queuedBytes + data.size() > context.limits.maxQueuedBytes) {
        guard.unlock();
        Log::w(Describe() + ": the client reads too slowly, " + std::to_string(queuedBytes) +
                   " bytes are waiting; disconnected",
               4);
        boost::asio::post(strand, [self = shared_from_this()] {
            self->discardUnsent();
            self->ended("");
        });
        return false;
    }
    // Only with no write pending may a frame bypass the queue; otherwise it would overtake earlier
    // ones.
    if (!writing) {
        const DirectWrite direct = writeDirect(data);
        if (direct.whole) {
            context.metrics.MessageOut(data.size());
            return true;
        }
        // The whole frame is still queued after a partial write; this offset tells writeFrames()
        // where on the wire to resume.
        sentOfFirst = direct.sent;
    }
    queuedBytes += data.size();
    ++queuedFrames;
    queue.push_back(std::move(data));
    if (writing) return true;
    // Set under the lock before posting, so a second Send() only queues and never starts a
    // parallel write.
    writing = true;
    boost::asio::post(strand, [self = shared_from_this()] { self->writeNext(); });
    return true;
}

void Connection::writeNext() {
    if (state == State::Done) return;
    std::size_t offset = 0;
    {
        std::lock_guard guard(queueLock);
        // Everything waiting goes out in one write, up to the gathering bound.
        std::size_t taken = 0, bytes = 0;
        // The first frame is taken whatever its size, or one above the bound would never leave.
        // With gatherBytes at 100 and frames of 60, 30 and 20, the first two go now (90) and the
        // third waits.
        while (taken < queue.size() &&
               (taken == 0 || bytes + queue[taken].size() <= context.limits.gatherBytes))
            bytes += queue[taken++].size();
        if (taken == queue.size()) {
            inFlight.swap(queue);
        } else {
            inFlight.assign(std::make_move_iterator(queue.begin()),
                            std::make_move_iterator(queue.begin() + taken));
            queue.erase(queue.begin(), queue.begin() + taken);
        }
        // Reset to zero because the offset belongs to this write's first frame alone; kept, it
        // would cut bytes from the next write.
        offset = std::exchange(sentOfFirst, 0);
    }
    writeFrames(inFlight, offset);
}

void Connection::written(const ErrorCode& error) {
    if (error) return ended(std::string("write failed: ") + error.message());
    bool more = false;
    {
        std::lock_guard guard(queueLock);
        for (const std::string& frame : inFlight) {
            context.metrics.MessageOut(frame.size());
            queuedBytes -= frame.size();
        }
        queuedFrames -= inFlight.size();
        more = !queue.empty();
        // Decided under the same lock as the emptiness check: a concurrent Send() is either seen
        // here or finds writing false and starts its own write.
        writing = more;
        if (!more) std::vector<std::string>().swap(queue); // an idle connection keeps no buffer
    }
    std::vector<std::string>().swap(inFlight);
    if (more)
        writeNext();
    else if (state == State::Closing)
        beginShutdown();
}

void Connection::Close(std::string reason) {
    boost::asio::post(strand, [self = shared_from_this(), reason = std::move(reason)]() mutable {
        self->closeOnStrand(std::move(reason));
    });
}

void Connection::closeOnStrand(std::string reason) {
    if (state == State::Starting) return ended(reason);
    if (state != State::Open) return;
    Log::w(Describe() + ": closing, " + reason, 2);
    {
        std::lock_guard guard(queueLock);
        // Changed under the lock so that no Send() can queue a frame after writing is checked
        // below.
        state = State::Closing;
        if (writing) return; // written() shuts down after the last frame
    }
    beginShutdown();
}

void Connection::beginShutdown() {
    state = State::ShuttingDown;
    // Moving the expiry cancels the pending time-out wait, whose handler then gets an error and
    // does nothing.
    timer.expires_after(context.limits.closeGrace);
    timer.async_wait([self = shared_from_this()](const ErrorCode& error) {
        if (!error) self->ended("");
    });
    shutdownIo();
}

void Connection::LoggedIn() {
    // On the strand, so that a session already gone is not counted.
    boost::asio::post(strand, [self = shared_from_this()] {
        if (self->state == State::Done || self->loggedIn) return;
        self->loggedIn = true;
        self->context.metrics.PlayerLoggedIn();
    });
}

bool Connection::Post(std::function<void()> work) {
    // An early answer only; the state is checked again on the strand, so true does not promise
    // that the work runs.
    if (state == State::Done) return false;
    // After OnClose the application no longer knows the session: the work is dropped.
    boost::asio::post(strand, [self = shared_from_this(), work = std::move(work)] {
        if (self->state != State::Done) work();
    });
    return true;
}

// Takes the earlier of the two deadlines. With an idle limit of 300 s and a log-in limit of 30 s,
// a fresh text session wakes at 30 s; once logged in, with data last received at 20 s, it wakes at
// 320 s.
void Connection::armTimer() {
    auto deadline = lastActivity + context.limits.idleTimeout;
    if (!loggedIn && info.channel != Channel::Picture)
        deadline = std::min(deadline, openedAt + context.limits.loginTimeout);
    timer.expires_at(deadline);
    timer.async_wait([self = shared_from_this()](const ErrorCode& error) {
        if (!error) self->onTimer();
    });
}

// Receiving data or logging in does not touch the timer, so it may fire at an outdated deadline;
// then neither limit is reached and it is armed again.
void Connection::onTimer() {
    if (state == State::Done || state == State::ShuttingDown) return;
    const auto now = std::chrono::steady_clock::now();
    if (!loggedIn && info.channel != Channel::Picture && now >= openedAt + context.limits.loginTimeout)
        return closeOnStrand("no log-in within " + std::to_string(context.limits.loginTimeout.count()) +
                             " s");
    if (now >= lastActivity + context.limits.idleTimeout)
        return closeOnStrand("nothing received for " + std::to_string(context.limits.idleTimeout.count()) +
                             " s");
    armTimer();
}

void Connection::received(std::string_view bytes) {
    const auto now = std::chrono::steady_clock::now();
    // Any bytes count as activity, even part of a frame.
    lastActivity = now;
    if (auto refusal = intake.Feed(bytes, now, [this](std::string data) { deliver(std::move(data)); }))
        refuse(*refusal);
}

void Connection::receivedMessage(std::string data, bool text) {
    const auto now = std::chrono::steady_clock::now();
    lastActivity = now;
    if (auto refusal =
            intake.Take(std::move(data), text, now, [this](std::string data) { deliver(std::move(data)); }))
        refuse(*refusal);
}

void Connection::deliver(std::string data) {
    if (state != State::Open) return; // closing: nothing more reaches the application
    context.metrics.MessageIn(data.size());
    context.handler->OnFrame(info.id, std::move(data));
}

// Queued frames are abandoned here, unlike in Close().
void Connection::refuse(const std::string& why) {
    if (state == State::Done) return;
    context.metrics.FrameRefused();
    Log::w(Describe() + ": refused frame, " + why + "; connection closed", 4);
    ended("");
}

// Several paths can lead here, and the first one wins: abortIo() may make the write in flight
// fail, and written() then calls this again, which returns at the Done check.
void Connection::ended(std::string_view why) {
    {
        // A direct write in progress ends before the socket is closed; none starts after.
        std::lock_guard guard(queueLock);
        if (state == State::Done) return;
        state = State::Done;
    }
    if (!why.empty()) Log::w(Describe() + ": " + std::string(why), 2);
    timer.cancel();
    abortIo(); // a write in flight ends with an error; the queue goes with the connection
    context.registry.Remove(info.id); // the caller's handler still holds this connection
    if (loggedIn) context.metrics.PlayerLeft();
    if (toldApplication) {
        context.metrics.ConnectionClosed(info.channel);
        context.handler->OnClose(info.id);
    }
}

} // namespace kerno
