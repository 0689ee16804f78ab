#include "gameserver/FramedConnection.h"

#include "protocol/FrameCodec.h"

#include <algorithm>
#include <array>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <charconv>
#include <sys/socket.h>
#include <vector>

namespace kerno {

namespace {

namespace asio = boost::asio;
using Socket = asio::ip::tcp::socket;
using TlsSocket = asio::ssl::stream<Socket>;

Socket& Lowest(Socket& socket) {
    return socket;
}
Socket& Lowest(TlsSocket& stream) {
    return stream.next_layer();
}

template <class Stream> class Framed final : public Connection {
public:
    template <class... StreamArgs>
    Framed(ConnectionContext& context, SessionInfo info, asio::any_io_executor strand, StreamArgs&&... args)
        : Connection(context, std::move(info), strand), stream(std::forward<StreamArgs>(args)...) {}

private:
    void startIo() override {
        if constexpr (std::is_same_v<Stream, TlsSocket>) {
            stream.async_handshake(asio::ssl::stream_base::server, [self = self()](const ErrorCode& error) {
                if (error) return self->ended("TLS handshake failed: " + error.message());
                self->opened();
                self->read();
            });
        } else {
            ErrorCode ignored;
            stream.non_blocking(true, ignored); // its reads follow a wait and never block
            opened();
            read();
        }
    }

    void read() {
        if constexpr (std::is_same_v<Stream, TlsSocket>) {
            stream.async_read_some(asio::buffer(buffer),
                                   [self = self()](const ErrorCode& error, std::size_t size) {
                                       if (error) return self->ended("");
                                       self->received(std::string_view(self->buffer.data(), size));
                                       self->fitBuffer(size);
                                       if (!self->isDone()) self->read();
                                   });
        } else {
            // An idle connection holds no read buffer: it waits until bytes are there, then reads
            // them into the thread's stack.
            stream.async_wait(Socket::wait_read, [self = self()](const ErrorCode& error) {
                if (error) return self->ended("");
                std::array<char, kLargeRead> chunk;
                ErrorCode readError;
                const std::size_t size = self->stream.read_some(asio::buffer(chunk), readError);
                if (readError && readError != asio::error::would_block) return self->ended("");
                if (!readError) self->received(std::string_view(chunk.data(), size));
                if (!self->isDone()) self->read();
            });
        }
    }

    // Most connections sit idle between short messages: their read buffer stays small. A read that
    // fills it doubles it (a picture, a burst), one that does not returns it to the small size.
    void fitBuffer(std::size_t filled) {
        const std::size_t next =
            filled == buffer.size() ? std::min(buffer.size() * 2, kLargeRead) : kSmallRead;
        if (next == buffer.size()) return;
        buffer.resize(next);
        buffer.shrink_to_fit();
    }

    // A frame's header: its data's length and the separator.
    using Header = std::array<char, 40>;
    static std::string_view headerOf(std::size_t size, Header& out) {
        constexpr std::string_view open = "{\"len\":", close = "}";
        char* end = std::copy(open.begin(), open.end(), out.data());
        end = std::to_chars(end, out.data() + out.size(), size).ptr;
        end = std::copy(close.begin(), close.end(), end);
        end = std::copy(FrameCodec::kSeparator.begin(), FrameCodec::kSeparator.end(), end);
        return {out.data(), static_cast<std::size_t>(end - out.data())};
    }

    void writeFrames(const std::vector<std::string>& frames, std::size_t sentOfFirst) override {
        wire.clear();
        Header header;
        for (const std::string& data : frames) {
            wire += headerOf(data.size(), header);
            wire += data;
        }
        asio::async_write(stream, asio::buffer(wire) + sentOfFirst,
                          [self = self()](const ErrorCode& error, std::size_t) {
                              self->wire.clear();
                              self->wire.shrink_to_fit();
                              self->written(error);
                          });
    }

    DirectWrite writeDirect(const std::string& data) override {
        if constexpr (std::is_same_v<Stream, TlsSocket>) {
            return {}; // a TLS record is the stream's to write, on its strand
        } else {
            Header header;
            const std::string_view head = headerOf(data.size(), header);
            std::array<iovec, 2> parts{iovec{const_cast<char*>(head.data()), head.size()},
                                       iovec{const_cast<char*>(data.data()), data.size()}};
            msghdr message{};
            message.msg_iov = parts.data();
            message.msg_iovlen = parts.size();
            const ssize_t sent = ::sendmsg(stream.native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
            // A failed send leaves the frame to the strand, whose write reports the error.
            if (sent <= 0) return {};
            return {static_cast<std::size_t>(sent) == head.size() + data.size(),
                    static_cast<std::size_t>(sent)};
        }
    }

    void shutdownIo() override {
        if constexpr (std::is_same_v<Stream, TlsSocket>) {
            stream.async_shutdown([self = self()](const ErrorCode&) { self->ended(""); });
        } else {
            // Our side is done; the read loop ends when the peer closes too.
            ErrorCode ignored;
            stream.shutdown(Socket::shutdown_send, ignored);
        }
    }

    void abortIo() override {
        ErrorCode ignored;
        Lowest(stream).close(ignored);
    }

    void discardUnsent() override {
        ErrorCode ignored;
        Lowest(stream).set_option(asio::socket_base::linger(true, 0), ignored);
    }

    std::shared_ptr<Framed> self() { return std::static_pointer_cast<Framed>(shared_from_this()); }

    Stream stream;
    static constexpr std::size_t kSmallRead = 256, kLargeRead = 16 * 1024;
    std::vector<char> buffer = std::vector<char>(std::is_same_v<Stream, TlsSocket> ? kSmallRead : 0);
    std::string wire; // the frames of the write in flight, as they go on the wire
};

} // namespace

std::shared_ptr<Connection> FramedConnection::Create(ConnectionContext& context, SessionInfo info,
                                                     Socket socket, asio::ssl::context* tls) {
    asio::any_io_executor strand = socket.get_executor();
    if (tls)
        return std::make_shared<Framed<TlsSocket>>(context, std::move(info), strand, std::move(socket), *tls);
    return std::make_shared<Framed<Socket>>(context, std::move(info), strand, std::move(socket));
}

} // namespace kerno
