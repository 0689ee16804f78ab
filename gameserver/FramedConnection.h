#pragma once

#include "gameserver/Connection.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>

namespace kerno {

// The TCP channels (text and picture): frames of FrameCodec both ways, over TLS when `tls` is given.
class FramedConnection {
public:
    // The socket's executor is the connection's strand.
    static std::shared_ptr<Connection> Create(ConnectionContext& context, SessionInfo info,
                                              boost::asio::ip::tcp::socket socket,
                                              boost::asio::ssl::context* tls);
};

} // namespace kerno
