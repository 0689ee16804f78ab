/*
 * Carries a link's messages over a WebSocket, one text message each. After the TCP connection
 * comes the handshake, and only then is the link reported open and the read loop started. Handlers
 * share ownership of the link, which keeps it alive while they are pending.
 */
#include "tools/load/WebSocketLink.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

namespace kerno {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

std::shared_ptr<LoadLink> WebSocketLink::Make(asio::io_context& io) {
    return std::shared_ptr<LoadLink>(new WebSocketLink(io));
}

void WebSocketLink::connect(const tcp::endpoint& endpoint, const std::string& host) {
    beast::get_lowest_layer(ws).async_connect(
        endpoint, [this, self = shared_from_this(), host](const boost::system::error_code& e) {
            if (e) return Failed("connect: " + e.message());
            // Small messages go out at once instead of waiting to be merged.
            beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
            ws.async_handshake(host, "/WS", [this, self](const boost::system::error_code& h) {
                if (h) return Failed("handshake: " + h.message());
                // Set before Opened, which may lead to the first write; it holds for all later
                // messages.
                ws.text(true);
                Opened();
                read();
            });
        });
}

void WebSocketLink::read() {
    ws.async_read(buffer, [this, self = shared_from_this()](const boost::system::error_code& e, std::size_t) {
        if (e) return Failed("read: " + e.message());
        const std::string data = beast::buffers_to_string(buffer.data());
        // async_read appends to the buffer, so without this the next message would arrive behind
        // the old one.
        buffer.consume(buffer.size());
        Received(data);
        read();
    });
}

void WebSocketLink::write(const std::string& text) {
    // The copy lives in the handler until the write is done.
    auto bytes = std::make_shared<std::string>(text);
    ws.async_write(asio::buffer(*bytes),
                   [this, self = shared_from_this(), bytes](const boost::system::error_code& e, std::size_t) {
                       if (e) return Failed("write: " + e.message());
                       Written();
                   });
}

void WebSocketLink::shutdown() {
    boost::system::error_code ignored;
    // Closes the TCP socket directly, with no WebSocket closing handshake.
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws).socket().close(ignored);
}

} // namespace kerno
