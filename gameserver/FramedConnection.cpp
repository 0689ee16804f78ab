#include "gameserver/FramedConnection.h"

#include "protocol/FrameCodec.h"

#include <algorithm>
#include <array>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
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
            opened();
            read();
        }
    }

    void read() {
        stream.async_read_some(asio::buffer(buffer),
                               [self = self()](const ErrorCode& error, std::size_t size) {
                                   if (error) return self->ended("");
                                   self->received(std::string_view(self->buffer.data(), size));
                                   self->fitBuffer(size);
                                   if (!self->isDone()) self->read();
                               });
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

    void writeData(const std::string& data) override {
        header = "{\"len\":" + std::to_string(data.size()) + "}";
        header += FrameCodec::kSeparator;
        const std::array<asio::const_buffer, 2> frame{asio::buffer(header), asio::buffer(data)};
        asio::async_write(stream, frame,
                          [self = self()](const ErrorCode& error, std::size_t) { self->written(error); });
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

    std::shared_ptr<Framed> self() { return std::static_pointer_cast<Framed>(shared_from_this()); }

    Stream stream;
    static constexpr std::size_t kSmallRead = 256, kLargeRead = 16 * 1024;
    std::vector<char> buffer = std::vector<char>(kSmallRead);
    std::string header; // of the frame being written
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
