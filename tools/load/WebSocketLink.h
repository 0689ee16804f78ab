#pragma once

#include "tools/load/LoadLink.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace kerno {

// The web port's WebSocket at "/WS": one message text (or a "#"-batch) per text message.
class WebSocketLink : public LoadLink {
public:
    static std::shared_ptr<LoadLink> Make(boost::asio::io_context& io);

private:
    explicit WebSocketLink(boost::asio::io_context& io) : LoadLink(io), ws(strand) {}
    void connect(const boost::asio::ip::tcp::endpoint& endpoint, const std::string& host) override;
    void write(const std::string& text) override;
    void shutdown() override;
    void read();

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws;
    boost::beast::flat_buffer buffer;
};

} // namespace kerno
