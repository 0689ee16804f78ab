#pragma once

#include "protocol/FrameCodec.h"

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace kerno {

// One framed TCP connection (plain or TLS) of the client. Every member runs on the thread of its
// io_context; the handlers are called there too. Closing, for whatever reason, calls `closed` once.
class FramedChannel : public std::enable_shared_from_this<FramedChannel> {
public:
    struct Handlers {
        std::function<void()> opened;
        std::function<void(std::string data)> data;
        // wasOpen: the connection had been made (false: the connect itself failed).
        std::function<void(const std::string& why, bool wasOpen)> closed;
    };

    FramedChannel(boost::asio::io_context& io, boost::asio::ssl::context& tlsContext, bool tls,
                  FrameLimits limits, Handlers handlers);

    void Connect(const std::string& host, int port, double timeoutSeconds);
    // Frames the data and queues it; dropped (logged) when closed or when too much is waiting.
    void Send(std::string_view data);
    // Gives the connection up unless a frame arrives within this time.
    void ExpectAnswerWithin(double seconds);
    // Ends the connection with a notice to the peer (FIN); calls `closed`.
    void Close(const std::string& why);
    bool IsOpen() const { return open && !closed; }

private:
    void Opened();
    void ReadMore();
    void WriteNext();
    void Fail(const std::string& why);
    void ArmTimer(double seconds, std::string why);

    static constexpr std::size_t kMaxQueuedFrames = 1000;

    boost::asio::ssl::stream<boost::asio::ip::tcp::socket> stream;
    boost::asio::ip::tcp::resolver resolver;
    boost::asio::steady_timer timer;
    bool tls;
    FrameCodec codec;
    Handlers handlers;
    std::deque<std::string> writes;
    std::array<char, 16 * 1024> readBuffer{};
    bool open = false, closed = false, waitingForAnswer = false;
};

} // namespace kerno
