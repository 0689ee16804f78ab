/*
 * Declares the TCP form of a load link, with the socket, the codec and the buffers its read loop
 * reuses.
 */
#pragma once

#include "protocol/FrameCodec.h"
#include "tools/load/LoadLink.h"

#include <array>
#include <boost/asio/ip/tcp.hpp>

namespace kerno {

// The text channel: frames of FrameCodec.
class TcpLink : public LoadLink {
public:
    static std::shared_ptr<LoadLink> Make(boost::asio::io_context& io);

private:
    // The socket runs on the base's strand, so its handlers do not overlap.
    explicit TcpLink(boost::asio::io_context& io) : LoadLink(io), socket(strand) {}
    void connect(const boost::asio::ip::tcp::endpoint& endpoint, const std::string& host) override;
    void write(const std::string& text) override;
    void shutdown() override;
    void read();

    boost::asio::ip::tcp::socket socket;
    FrameCodec codec{FrameLimits{1024, 1 << 20}};
    std::array<char, 16 * 1024> buffer{};
    std::string frame;
};

} // namespace kerno
