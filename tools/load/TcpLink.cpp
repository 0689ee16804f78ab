/*
 * Carries a link's messages over a plain TCP socket: it connects, then keeps one read pending and
 * passes decoded frames to the base class, which also hears of completed writes and failures. Each
 * handler holds a shared pointer to the link, so a pending operation keeps it alive.
 */
#include "tools/load/TcpLink.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>

namespace kerno {

namespace asio = boost::asio;
using asio::ip::tcp;

std::shared_ptr<LoadLink> TcpLink::Make(asio::io_context& io) {
    // The constructor is private, out of make_shared's reach.
    return std::shared_ptr<LoadLink>(new TcpLink(io));
}

void TcpLink::connect(const tcp::endpoint& endpoint, const std::string& /*host*/) {
    socket.async_connect(endpoint, [this, self = shared_from_this()](const boost::system::error_code& e) {
        if (e) return Failed("connect: " + e.message());
        // Without this, small messages could be held back and lengthen the measured times.
        socket.set_option(tcp::no_delay(true));
        Opened();
        read();
    });
}

void TcpLink::read() {
    socket.async_read_some(asio::buffer(buffer), [this, self = shared_from_this()](
                                                     const boost::system::error_code& e, std::size_t got) {
        if (e) return Failed("read: " + e.message());
        codec.Feed(std::string_view(buffer.data(), got));
        // One read may bring several frames or end inside one.
        for (;;) {
            const FrameCodec::Result result = codec.Next(frame);
            if (result == FrameCodec::Result::Broken) return Failed("broken frame: " + codec.Error());
            if (result == FrameCodec::Result::NeedMore) break;
            Received(frame);
        }
        read();
    });
}

void TcpLink::write(const std::string& text) {
    // The buffer must live until the write completes, so the handler shares it.
    auto bytes = std::make_shared<std::string>(FrameCodec::Encode(text));
    asio::async_write(
        socket, asio::buffer(*bytes),
        [this, self = shared_from_this(), bytes](const boost::system::error_code& e, std::size_t) {
            if (e) return Failed("write: " + e.message());
            Written();
        });
}

void TcpLink::shutdown() {
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

} // namespace kerno
