// The desktop's WebSocket socket: Boost.Beast on one network thread. The only file that includes Beast.
#include "base/Log.h"
#include "net/NetworkThread.h"
#include "net/ServerAddress.h"
#include "net/WebSocket_Client.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>

namespace kerno {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

namespace {

// A connection as the client drives it, whatever its lower layer.
class WsConnection {
public:
    virtual ~WsConnection() = default;
    virtual void Send(std::string data, bool binary) = 0;
    virtual void Close(const std::string& why) = 0;
    // Closes without telling the client: a newer connection has taken over.
    void Retire() {
        // Set before Close, which may run Fail at once, and Fail reads the flag to decide whether
        // the client hears of it.
        retired = true;
        Close("a new connection replaces it");
    }

protected:
    bool retired = false;
};

// One WebSocket connection over Next (beast::tcp_stream, or it inside TLS).
template <class Next>
class WsSession : public WsConnection, public std::enable_shared_from_this<WsSession<Next>> {
public:
    // Chooses at compile time between the plain and the TLS steps, since the plain stream has no
    // TLS layer to call.
    static constexpr bool kTls = !std::is_same_v<Next, beast::tcp_stream>;

    // The client and its settings are held by reference, so they must outlive the session; the
    // client's destructor resets the socket first for that reason.
    WsSession(asio::io_context& io, asio::ssl::context& tlsContext, WebSocket_Client& owner,
              const WebSocket_Client::Settings& settings)
        : ws(MakeStream(io, tlsContext)), resolver(io), answerTimer(io), owner(owner), settings(settings) {
        ws.read_message_max(settings.maxMessageBytes);
    }

    // Runs the chain of address lookup, TCP connect, TLS handshake where there is one, and
    // WebSocket handshake. The handlers hold self, which keeps the session alive while a step is
    // pending, and look at closed first, because Close may have ended the attempt in the meantime.
    void Connect(const ServerAddress& server) {
        auto self = this->shared_from_this();
        // One deadline spans the TCP connect and the TLS handshake; Handshake lifts it.
        Lowest().expires_after(Seconds(settings.connectTimeoutSeconds));
        resolver.async_resolve(
            server.host, std::to_string(server.port), [self, server](error_code ec, auto results) {
                if (self->closed) return;
                if (ec) return self->Fail("address not found: " + ec.message());
                self->Lowest().async_connect(results, [self, server](error_code ec, const auto&) {
                    if (self->closed) return;
                    if (ec) return self->Fail(ec.message());
                    if constexpr (kTls) {
                        // The host name goes out with the TLS greeting, so it must be set before
                        // the handshake; a server with several names picks its certificate by it.
                        SSL_set_tlsext_host_name(self->ws.next_layer().native_handle(), server.host.c_str());
                        self->ws.next_layer().set_verify_mode(asio::ssl::verify_peer);
                        // Besides a valid chain, the certificate must be made out to the host that
                        // was asked for.
                        self->ws.next_layer().set_verify_callback(
                            asio::ssl::host_name_verification(server.host));
                        self->ws.next_layer().async_handshake(
                            asio::ssl::stream_base::client, [self, server](error_code ec) {
                                if (self->closed) return;
                                if (ec) return self->Fail("TLS: " + ec.message());
                                self->Handshake(server);
                            });
                    } else {
                        self->Handshake(server);
                    }
                });
            });
    }

    // Queues the message and starts writing only if nothing else is under way, because a WebSocket
    // stream takes one write at a time. With two quick sends the first makes the size 1 and
    // starts, the second makes it 2 and waits for WriteNext to reach it. Before the connection is
    // open messages just collect, and the handshake's handler starts them.
    void Send(std::string data, bool binary) override {
        if (closed) {
            Log::w("WebSocket: connection closed, message dropped", 3);
            return;
        }
        writes.push_back({std::move(data), binary});
        if (open && writes.size() == 1) WriteNext();
    }

    // An open connection says goodbye with a close frame and ends in Fail whether or not that
    // succeeds. One still being set up has no WebSocket to close, so it fails directly.
    void Close(const std::string& why) override {
        if (closed) return;
        if (!open) return Fail(why);
        auto self = this->shared_from_this();
        ws.async_close(websocket::close_code::normal, [self, why](error_code) { self->Fail(why); });
    }

private:
    // Static because it runs in the initializer list, before the members exist.
    static websocket::stream<Next> MakeStream(asio::io_context& io, asio::ssl::context& tlsContext) {
        if constexpr (kTls)
            return websocket::stream<Next>(io, tlsContext);
        else
            return websocket::stream<Next>(io);
    }
    static std::chrono::steady_clock::duration Seconds(double s) {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(s));
    }
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(ws); }

    void Handshake(const ServerAddress& server) {
        auto self = this->shared_from_this();
        Lowest().expires_never(); // the WebSocket layer keeps its own time from here
        websocket::stream_base::timeout timeouts =
            websocket::stream_base::timeout::suggested(beast::role_type::client);
        // Of the suggested client timeouts only the handshake's is replaced, by the configured
        // connect time.
        timeouts.handshake_timeout = Seconds(settings.connectTimeoutSeconds);
        ws.set_option(timeouts);
        ws.async_handshake(server.HostPort(), server.path, [self, server](error_code ec) {
            if (self->closed) return;
            if (ec) return self->Fail("WebSocket handshake: " + ec.message());
            self->open = true;
            Log::w("WebSocket connected on " + server.host + " " + std::to_string(server.port) + " " +
                       server.path,
                   3);
            self->answerTimer.expires_after(Seconds(self->settings.answerTimeoutSeconds));
            self->answerTimer.async_wait([self](error_code ec) {
                // Cancelling the timer arrives here as an error and is ignored. The answered flag
                // covers a timer that had already run out when the first message came, too late to
                // cancel.
                if (!ec && !self->answered) self->Close("no answer within the time allowed");
            });
            // The greeting sent from here is posted, not written at once, so it runs after this
            // handler. That keeps the next lines from starting a second write beside it, and
            // messages queued earlier go out first.
            self->owner.HandleConnectionOpened();
            self->ReadMore();
            if (!self->writes.empty()) self->WriteNext();
        });
    }

    // Keeps one read going: its handler passes the message on and then asks for the next. Any
    // message at all counts as the server's answer and stops the answer timer.
    void ReadMore() {
        auto self = this->shared_from_this();
        ws.async_read(buffer, [self](error_code ec, std::size_t) {
            if (self->closed) return;
            if (ec) return self->Fail(ec == websocket::error::closed ? "closed by the server" : ec.message());
            self->answered = true;
            self->answerTimer.cancel();
            const std::string data = beast::buffers_to_string(self->buffer.data());
            // A read appends to the buffer, so the message just copied out must be removed or the
            // next one would arrive glued to it.
            self->buffer.consume(self->buffer.size());
            self->owner.HandleServerMessage(data, !self->ws.got_text());
            if (!self->closed) self->ReadMore();
        });
    }

    void WriteNext() {
        auto self = this->shared_from_this();
        // The frame type is a setting of the stream, so it is set for each message before its
        // write starts.
        ws.binary(writes.front().binary);
        // The write refers to the queued bytes without copying them, so the entry stays at the
        // front until the handler pops it. Adding to the end of a deque does not move it.
        ws.async_write(asio::buffer(writes.front().data), [self](error_code ec, std::size_t) {
            if (self->closed) return;
            if (ec) return self->Fail("write failed: " + ec.message());
            self->writes.pop_front();
            if (!self->writes.empty()) self->WriteNext();
        });
    }

    // The one way a session ends. The closed flag makes it take effect once; handlers that
    // complete afterwards see it and return. The client is told whether the connection had been
    // open, which separates a lost connection from a failed attempt.
    void Fail(const std::string& why) {
        if (closed) return;
        closed = true;
        resolver.cancel();
        answerTimer.cancel();
        error_code ignored;
        Lowest().socket().close(ignored);
        writes.clear();
        if (!retired) owner.HandleConnectionClosed(why, open);
    }

    struct Write {
        std::string data;
        bool binary;
    };

    websocket::stream<Next> ws;
    asio::ip::tcp::resolver resolver;
    asio::steady_timer answerTimer;
    beast::flat_buffer buffer;
    std::deque<Write> writes;
    WebSocket_Client& owner;
    const WebSocket_Client::Settings& settings;
    // Used from handlers and posted work on the one network thread, so they need no lock.
    bool open = false, closed = false, answered = false;
};

} // namespace

struct WebSocket_Client::Socket {
    // Loads the system's certificate authorities, against which verify_peer checks the server.
    Socket() { tlsContext.set_default_verify_paths(); }
    ~Socket() { network.Stop(); }

    NetworkThread network; // first: the context outlives the sessions
    asio::ssl::context tlsContext{asio::ssl::context::tls_client};
    // Replaced and used in work posted to the network thread, not directly by the client's
    // methods.
    std::shared_ptr<WsConnection> session;
};

WebSocket_Client::WebSocket_Client(Settings s)
    : settings(std::move(s)), received(settings.pictureFolder), socket(std::make_unique<Socket>()) {}

WebSocket_Client::~WebSocket_Client() {
    socket.reset(); // stops the thread before the state its handlers use goes
}

// Checks the address on the caller's thread and leaves the rest to the network thread, so true
// means only that an attempt began. "host:8080" would parse but is refused here for want of a
// scheme.
bool WebSocket_Client::StartClient() {
    std::optional<ServerAddress> server = ServerAddress::Parse(settings.url, 8080);
    if (!server || settings.url.find("://") == std::string::npos) {
        Log::w("WebSocket address not usable: \"" + settings.url + "\"", 5);
        return false;
    }
    // Marked before the work is posted, so the attempt's outcome cannot be queued ahead of its
    // start.
    events.BeginAttempt();
    asio::post(socket->network.Context(), [this, server = *server] {
        // The old session may still be closing after the pointer is replaced; its pending handlers
        // keep it alive until then.
        if (socket->session) socket->session->Retire();
        if (server.tls) {
            auto s = std::make_shared<WsSession<beast::ssl_stream<beast::tcp_stream>>>(
                socket->network.Context(), socket->tlsContext, *this, settings);
            socket->session = s;
            s->Connect(server);
        } else {
            auto s = std::make_shared<WsSession<beast::tcp_stream>>(socket->network.Context(),
                                                                    socket->tlsContext, *this, settings);
            socket->session = s;
            s->Connect(server);
        }
    });
    return true;
}

void WebSocket_Client::SendMessage(const std::string& text) {
    // The text is copied into the posted work, as the caller's string may be gone when it runs.
    // Without a session the message is dropped.
    asio::post(socket->network.Context(), [this, text] {
        if (socket->session) socket->session->Send(text, false);
    });
}

void WebSocket_Client::SendImage(const std::string& imageData) {
    asio::post(socket->network.Context(), [this, imageData] {
        if (socket->session) socket->session->Send(imageData, true);
    });
}

void WebSocket_Client::ServerDisconnect() {
    asio::post(socket->network.Context(), [this] {
        if (socket->session) socket->session->Close("closed by the player");
    });
}

} // namespace kerno
