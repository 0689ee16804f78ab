/*
 * Carries framed messages over one socket through a chain of asynchronous steps: resolve, connect,
 * TLS handshake if wanted, then reading and writing. Each step starts the next from its completion
 * handler, and errors end in Fail. The handlers hold a shared pointer to the channel, so it must
 * be owned by a shared_ptr before Connect is called. One timer serves both the connect deadline
 * and the wait for an answer.
 */
#include "net/FramedChannel.h"

#include "base/Log.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/write.hpp>
#include <chrono>

namespace kerno {

namespace asio = boost::asio;
using boost::system::error_code;

FramedChannel::FramedChannel(asio::io_context& io, asio::ssl::context& tlsContext, bool tls,
                             FrameLimits limits, Handlers handlers)
    : stream(io, tlsContext), resolver(io), timer(io), tls(tls), codec(limits),
      handlers(std::move(handlers)) {}

void FramedChannel::ArmTimer(double seconds, std::string why) {
    // Setting a new expiry cancels the wait already pending. That handler is then called with an
    // error and does nothing, so only the latest deadline counts.
    timer.expires_after(
        std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(seconds)));
    timer.async_wait([self = shared_from_this(), why = std::move(why)](error_code ec) {
        if (!ec) self->Fail(why);
    });
}

void FramedChannel::Connect(const std::string& host, int port, double timeoutSeconds) {
    ArmTimer(timeoutSeconds, "no connection within " + std::to_string(int(timeoutSeconds)) + " s");
    resolver.async_resolve(
        host, std::to_string(port), [self = shared_from_this(), host](error_code ec, auto results) {
            // Closing may have happened while this step was pending; each handler checks before
            // touching the connection again.
            if (self->closed) return;
            if (ec) return self->Fail("address not found: " + ec.message());
            asio::async_connect(self->stream.next_layer(), results, [self, host](error_code ec, const auto&) {
                if (self->closed) return;
                if (ec) return self->Fail(ec.message());
                if (!self->tls) return self->Opened();
                // Both the name sent to the server and the name its certificate is checked against
                // must be set before the handshake starts.
                SSL_set_tlsext_host_name(self->stream.native_handle(), host.c_str());
                self->stream.set_verify_mode(asio::ssl::verify_peer);
                self->stream.set_verify_callback(asio::ssl::host_name_verification(host));
                self->stream.async_handshake(asio::ssl::stream_base::client, [self](error_code ec) {
                    if (self->closed) return;
                    if (ec) return self->Fail("TLS: " + ec.message());
                    self->Opened();
                });
            });
        });
}

void FramedChannel::Opened() {
    // The connect deadline covers the TLS handshake too, and is lifted only here.
    timer.cancel();
    open = true;
    if (handlers.opened) handlers.opened();
    ReadMore();
    if (!writes.empty()) WriteNext();
}

void FramedChannel::ExpectAnswerWithin(double seconds) {
    if (closed) return;
    waitingForAnswer = true;
    ArmTimer(seconds, "no answer within " + std::to_string(int(seconds)) + " s");
}

void FramedChannel::ReadMore() {
    auto onRead = [self = shared_from_this()](error_code ec, std::size_t n) {
        if (self->closed) return;
        if (ec) return self->Fail(ec == asio::error::eof ? "closed by the server" : ec.message());
        self->codec.Feed(std::string_view(self->readBuffer.data(), n));
        std::string data;
        // One read can bring part of a frame or several frames, so complete ones are taken out
        // until the codec needs more bytes.
        for (FrameCodec::Result r; (r = self->codec.Next(data)) != FrameCodec::Result::NeedMore;) {
            if (r == FrameCodec::Result::Broken)
                return self->Fail("unreadable frame: " + self->codec.Error());
            // The first complete frame of any kind counts as the answer and lifts the deadline.
            if (self->waitingForAnswer) {
                self->waitingForAnswer = false;
                self->timer.cancel();
            }
            if (self->handlers.data) self->handlers.data(std::move(data));
            // The data handler may have closed the channel, in which case the remaining frames are
            // not delivered.
            if (self->closed) return;
        }
        self->ReadMore();
    };
    if (tls)
        stream.async_read_some(asio::buffer(readBuffer), onRead);
    else
        stream.next_layer().async_read_some(asio::buffer(readBuffer), onRead);
}

void FramedChannel::Send(std::string_view data) {
    if (closed) {
        Log::w("TCP: connection closed, message dropped", 3);
        return;
    }
    // The limit counts the frame being written as well, as it stays in the queue until it is done.
    if (writes.size() >= kMaxQueuedFrames) {
        Log::w("TCP: too many messages waiting to go out, message dropped", 5);
        return;
    }
    writes.push_back(FrameCodec::Encode(data));
    // Before the connection opens, frames only gather in the queue. Afterwards a lone frame starts
    // the writing, and a later one waits for its turn in onWritten.
    if (open && writes.size() == 1) WriteNext();
}

void FramedChannel::WriteNext() {
    auto onWritten = [self = shared_from_this()](error_code ec, std::size_t) {
        if (self->closed) return;
        if (ec) return self->Fail("write failed: " + ec.message());
        // The write uses the queued string's own bytes, so the frame leaves the queue after it has
        // gone out.
        self->writes.pop_front();
        if (!self->writes.empty()) self->WriteNext();
    };
    if (tls)
        asio::async_write(stream, asio::buffer(writes.front()), onWritten);
    else
        asio::async_write(stream.next_layer(), asio::buffer(writes.front()), onWritten);
}

void FramedChannel::Close(const std::string& why) {
    if (closed) return;
    error_code ignored;
    // Shutting down before Fail closes the socket is what sends the notice to the peer. On a
    // socket not yet connected this gives an error, which does not matter.
    stream.next_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    Fail(why);
}

void FramedChannel::Fail(const std::string& why) {
    if (closed) return;
    // Set before anything is cancelled or reported, so late completions and a Close from inside
    // the handler return at once, and closed is reported a single time.
    closed = true;
    error_code ignored;
    timer.cancel();
    resolver.cancel();
    stream.next_layer().close(ignored);
    writes.clear();
    // open is not reset on closing, so it still tells whether Opened was reached; a failed
    // handshake reports false.
    if (handlers.closed) handlers.closed(why, open);
}

} // namespace kerno
