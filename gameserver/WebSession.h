#pragma once

#include "gameserver/Connection.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

namespace kerno {

// The web port: HTTP requests (GET /healthz, GET /metrics, the web page's files) and the upgrade
// to a WebSocket session at "/WS", over TLS when `tls` is given.
class WebSession {
public:
    static constexpr std::string_view kWebSocketPath = "/WS";

    // The socket's executor is the connection's strand.
    static void Start(ConnectionContext& context, boost::asio::ip::tcp::socket socket,
                      boost::asio::ssl::context* tls);
};

} // namespace kerno
