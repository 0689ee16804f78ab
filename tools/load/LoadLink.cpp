/*
 * Carries the connection state and send queue that the transports behind connect, write and
 * shutdown share. Open, Send and Close post their work to the strand, where the flags and the
 * queue are used without a lock. The transport answers through Opened, Written, Received and
 * Failed, and one write at most is under way.
 */
#include "tools/load/LoadLink.h"

#include <boost/asio/post.hpp>

namespace kerno {

void LoadLink::Open(const std::string& host, std::uint16_t port, Callbacks newCallbacks) {
    callbacks = std::move(newCallbacks);
    boost::asio::post(strand, [self = shared_from_this(), host, port] {
        boost::system::error_code error;
        const auto address = boost::asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, error);
        if (error) return self->Failed("bad address " + host);
        self->connect(boost::asio::ip::tcp::endpoint(address, port), host + ":" + std::to_string(port));
    });
}

void LoadLink::Send(std::string text) {
    boost::asio::post(strand, [self = shared_from_this(), text = std::move(text)]() mutable {
        if (self->done) return;
        // Texts sent before the connection is open wait here until Opened starts the first write.
        self->queue.push_back(std::move(text));
        if (self->open && !self->writing) {
            self->writing = true;
            self->write(self->queue.front());
        }
    });
}

void LoadLink::Close() {
    boost::asio::post(strand, [self = shared_from_this()] {
        if (self->done) return;
        // Set before the shutdown, so a Failed that follows returns early and the closed callback
        // is not called.
        self->done = true;
        self->shutdown();
    });
}

void LoadLink::Opened() {
    open = true;
    if (callbacks.opened) callbacks.opened();
    if (!queue.empty() && !writing) {
        writing = true;
        write(queue.front());
    }
}

void LoadLink::Received(std::string_view data) {
    while (!data.empty()) {
        // "a#b#" yields "a" and "b"; empty pieces are dropped.
        const auto end = data.find('#');
        const std::string_view text = data.substr(0, end);
        if (!text.empty() && callbacks.message) callbacks.message(text);
        if (end == std::string_view::npos) break;
        data.remove_prefix(end + 1);
    }
}

void LoadLink::Written() {
    // The front text is removed only now because write was given a reference to it.
    queue.pop_front();
    writing = !queue.empty() && !done;
    if (writing) write(queue.front());
}

void LoadLink::Failed(const std::string& why) {
    if (done) return;
    done = true;
    shutdown();
    if (callbacks.closed) callbacks.closed(why);
}

} // namespace kerno
