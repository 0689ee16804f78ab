#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kerno {

// One load connection to the server, TCP or WebSocket. Everything it calls back runs on its strand,
// and the owner's own timers go on the same strand (Executor), so a seat needs no lock.
class LoadLink : public std::enable_shared_from_this<LoadLink> {
public:
    struct Callbacks {
        std::function<void()> opened;
        std::function<void(std::string_view)> message;  // one message text, batches already split
        std::function<void(const std::string&)> closed; // why
    };

    virtual ~LoadLink() = default;

    void Open(const std::string& host, std::uint16_t port, Callbacks callbacks);
    // Queues one message text; callable from any thread.
    void Send(std::string text);
    void Close();
    boost::asio::strand<boost::asio::io_context::executor_type>& Executor() { return strand; }

protected:
    explicit LoadLink(boost::asio::io_context& io) : strand(boost::asio::make_strand(io)) {}

    // On the strand: connect (and shake hands with `host`), then call Opened() or Failed().
    virtual void connect(const boost::asio::ip::tcp::endpoint& endpoint, const std::string& host) = 0;
    // On the strand: write one queued text, then call Written() or Failed().
    virtual void write(const std::string& text) = 0;
    virtual void shutdown() = 0;

    void Opened();
    // Data of one frame or WebSocket message: a text or several joined by "#".
    void Received(std::string_view data);
    void Written();
    void Failed(const std::string& why);

    boost::asio::strand<boost::asio::io_context::executor_type> strand;

private:
    Callbacks callbacks;
    std::deque<std::string> queue;
    bool open = false;
    bool writing = false;
    bool done = false;
};

} // namespace kerno
