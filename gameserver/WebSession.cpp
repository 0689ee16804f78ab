/*
 * Serves HTTP on an accepted socket and turns it into a game session when the client asks for a
 * WebSocket. Start wraps the socket in an HttpSession, plain or TLS, which reads a request,
 * answers it and reads the next while the connection is kept alive. An upgrade moves the stream
 * into a WebSocketConnection, which is registered and then started, and the HttpSession ends. Both
 * run as chains of asynchronous calls whose handlers hold a shared pointer to their object, so it
 * lives as long as an operation is pending.
 */
#include "gameserver/WebSession.h"

#include "base/Log.h"
#include "gameserver/ServerMetrics.h"
#include "gameserver/SessionRegistry.h"
#include "gameserver/StaticFiles.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace kerno {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using Plain = beast::tcp_stream;
using Tls = beast::ssl_stream<beast::tcp_stream>;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Set before the TLS handshake and again before reading a request. The answer is written within
// what is left of the reading deadline, as writing does not renew it.
constexpr auto kRequestTimeout = std::chrono::seconds(30);
// Applied to header and body separately, so one request may bring up to 16 KiB in all.
constexpr std::size_t kRequestLimit = 8 * 1024;

std::string_view Target(const Request& request) {
    return {request.target().data(), request.target().size()};
}

// The peer may already be gone when this runs. The error_code overload then gives "?" instead of
// throwing.
std::string PeerAddress(const asio::ip::tcp::socket& socket) {
    boost::system::error_code error;
    const auto peer = socket.remote_endpoint(error);
    return error ? std::string("?") : peer.address().to_string();
}

// One WebSocket session: one message or a "#"-batch per text message, pictures as binary messages,
// pings while the client is silent, a close is a disconnect.
template <class Stream> class WebSocketConnection final : public Connection {
public:
    WebSocketConnection(ConnectionContext& context, SessionInfo info, Stream&& stream, Request request)
        : Connection(context, std::move(info), stream.get_executor()), ws(std::move(stream)),
          request(std::move(request)) {}

private:
    void startIo() override {
        // The HTTP side left its 30-second deadline on the TCP stream. The WebSocket layer has
        // timers of its own, and the old deadline would cut the session off.
        beast::get_lowest_layer(ws).expires_never();
        websocket::stream_base::timeout timeout =
            websocket::stream_base::timeout::suggested(beast::role_type::server);
        // A ping after keepAliveIdle of silence; no answer by twice that ends the connection.
        timeout.idle_timeout = 2 * context.limits.keepAliveIdle;
        // Beast pings at half the idle timeout, hence the doubling above: with 60 seconds the ping
        // goes out at 60 and the end comes at 120.
        timeout.keep_alive_pings = true;
        ws.set_option(timeout);
        // One cap serves both kinds of message, and a whole "#"-batch counts as one. With the
        // default limits it is the picture's 524288 bytes.
        ws.read_message_max(context.limits.MaxFrame());
        ws.async_accept(request, [self = self()](const beast::error_code& error) {
            if (error) return self->ended("WebSocket handshake failed: " + error.message());
            self->opened();
            self->read();
        });
    }

    // Each read is started by the handler of the one before, so messages are handled one at a time
    // and in order.
    void read() {
        ws.async_read(buffer, [self = self()](const beast::error_code& error, std::size_t) {
            if (error == websocket::error::message_too_big)
                return self->refuse("a WebSocket message over " +
                                    std::to_string(self->context.limits.MaxFrame()) + " bytes");
            // A client's ordinary close arrives here as an error too, so no reason is given.
            if (error) return self->ended("");
            std::string data = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            self->receivedMessage(std::move(data), self->ws.got_text());
            // Handling the message may have finished the connection, and then no further read may
            // start.
            if (!self->isDone()) self->read();
        });
    }

    // One WebSocket message per write: the text frames waiting one after another go as one "#"-batch,
    // a picture as a binary message of its own.
    void writeFrames(const std::vector<std::string>& frames, std::size_t) override {
        // The frames "a", "b", "Ix", "c" become three messages: the text "a#b", the binary "Ix"
        // and the text "c". The picture breaks the batch, so the order of the frames is kept.
        messages.clear();
        for (const std::string& data : frames) {
            // An empty frame counts as text and still adds its "#" to a batch.
            const bool text = data.empty() || data[0] != 'I';
            if (text && !messages.empty() && messages.back().text) {
                messages.back().data += '#';
                messages.back().data += data;
            } else {
                messages.push_back({text, data});
            }
        }
        writeMessage(0);
    }

    // Sends the messages one after another, since Beast allows a single write at a time on a
    // stream. The base class hears of the whole group once, through written: without an error
    // after the last message, or with the first error, which leaves the rest unsent.
    void writeMessage(std::size_t index) {
        if (index == messages.size()) {
            // Swapping frees the vector's storage, which clear would keep. It comes before
            // written, because a new group started from there would fill `messages` again.
            std::vector<Message>().swap(messages);
            return written({});
        }
        ws.text(messages[index].text);
        ws.async_write(asio::buffer(messages[index].data),
                       [self = self(), index](const beast::error_code& error, std::size_t) {
                           if (error) return self->written(error);
                           self->writeMessage(index + 1);
                       });
    }

    void shutdownIo() override {
        ws.async_close(websocket::close_code::normal, [self = self()](const beast::error_code&) {
            // The pending read ends once the client answers the close.
        });
    }

    // Closes the TCP socket without a WebSocket close. Pending operations then complete with an
    // error, and their handlers let go of the connection.
    void abortIo() override { beast::get_lowest_layer(ws).socket().close(ignored); }

    // With a linger time of zero, the next close of the socket resets the connection and drops
    // unsent data. It has no effect on a socket already closed.
    void discardUnsent() override {
        beast::get_lowest_layer(ws).socket().set_option(asio::socket_base::linger(true, 0), ignored);
    }

    // Needs the object to be held by a shared_ptr already, as upgrade does with make_shared.
    std::shared_ptr<WebSocketConnection> self() {
        return std::static_pointer_cast<WebSocketConnection>(shared_from_this());
    }

    struct Message {
        bool text = true;
        std::string data;
    };

    websocket::stream<Stream> ws;
    std::vector<Message> messages; // of the write in flight
    Request request;
    beast::flat_buffer buffer;
    boost::system::error_code ignored;
};

// Plain HTTP requests until an upgrade to "/WS".
template <class Stream> class HttpSession final : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    // The extra arguments build the stream in place: the socket for plain TCP, the socket and the
    // TLS context for TLS.
    template <class... StreamArgs>
    HttpSession(ConnectionContext& context, std::string address, StreamArgs&&... args)
        : context(context), address(std::move(address)), stream(std::forward<StreamArgs>(args)...) {}

    void Start() {
        if constexpr (std::is_same_v<Stream, Tls>) {
            beast::get_lowest_layer(stream).expires_after(kRequestTimeout);
            stream.async_handshake(asio::ssl::stream_base::server,
                                   [self = this->shared_from_this()](const beast::error_code& error) {
                                       if (!error) self->read();
                                   });
        } else {
            read();
        }
    }

private:
    void read() {
        // A parser takes one message only, so each request gets a new one. `buffer` stays, as it
        // may already hold the start of the next request.
        parser.emplace();
        parser->header_limit(kRequestLimit);
        parser->body_limit(kRequestLimit);
        beast::get_lowest_layer(stream).expires_after(kRequestTimeout);
        http::async_read(stream, buffer, *parser,
                         [self = this->shared_from_this()](const beast::error_code& error, std::size_t) {
                             // On an error or timeout nothing new is started, so the last
                             // reference goes with this handler and the socket closes.
                             if (!error) self->handle(self->parser->release());
                         });
    }

    void handle(Request request) {
        if (websocket::is_upgrade(request)) {
            if (Target(request) == WebSession::kWebSocketPath) return upgrade(std::move(request));
            // An upgrade to another path falls through and is answered as an ordinary HTTP
            // request.
            Log::w("web port: WebSocket upgrade refused for " + std::string(Target(request)), 3);
        }
        // The write needs the response until it completes, so the handler holds it too.
        auto response = std::make_shared<Response>(answer(request));
        response->version(request.version());
        response->keep_alive(request.keep_alive());
        response->prepare_payload();
        // Must follow prepare_payload, which takes the Content-Length from the body: HEAD /healthz
        // reports 3 bytes and sends none.
        if (request.method() == http::verb::head) response->body().clear();
        http::async_write(
            stream, *response,
            [self = this->shared_from_this(), response](const beast::error_code& error, std::size_t) {
                if (error) return;
                if (response->keep_alive())
                    self->read();
                else
                    beast::get_lowest_layer(self->stream)
                        .socket()
                        .shutdown(asio::ip::tcp::socket::shutdown_send, self->ignored);
            });
    }

    // The status is 200 unless a branch changes it. The two built-in paths are tried before the
    // static files, so a file of the same name is not reached.
    Response answer(const Request& request) const {
        Response response;
        const bool get = request.method() == http::verb::get || request.method() == http::verb::head;
        const std::string_view target = Target(request);
        if (!get) {
            response.result(http::status::method_not_allowed);
        } else if (target == "/healthz") {
            response.set(http::field::content_type, "text/plain");
            response.body() = "ok\n";
        } else if (target == "/metrics") {
            response.set(http::field::content_type, "text/plain; version=0.0.4");
            response.body() = context.metrics.Render();
        } else if (context.staticFiles) {
            // A missing header gives an empty view. The views point into `request`, which outlives
            // the call.
            const auto header = [&request](http::field field) {
                const auto value = request[field];
                return std::string_view(value.data(), value.size());
            };
            StaticFiles::Reply file = context.staticFiles->Get(target, header(http::field::if_none_match),
                                                               header(http::field::accept_encoding));
            response.result(file.status);
            if (file.status != 404) {
                response.set(http::field::content_type, file.contentType);
                response.set(http::field::cache_control, file.cacheControl);
                response.set(http::field::etag, file.etag);
                response.set(http::field::vary, "Accept-Encoding");
                if (!file.contentEncoding.empty())
                    response.set(http::field::content_encoding, file.contentEncoding);
                response.body() = std::move(file.body);
            }
        } else {
            response.result(http::status::not_found);
        }
        // Covers both a file that is not found and a server without static files.
        if (response.result() == http::status::not_found) response.body() = "not found\n";
        return response;
    }

    // Moves the stream out, so this session must not touch it afterwards. The connection is in the
    // registry before its I/O begins.
    void upgrade(Request request) {
        SessionInfo info{context.registry.NextId(), Channel::WebSocket, address};
        auto connection = std::make_shared<WebSocketConnection<Stream>>(
            context, std::move(info), std::move(stream), std::move(request));
        context.registry.Add(connection);
        connection->Start();
    }

    ConnectionContext& context;
    std::string address;
    Stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    boost::system::error_code ignored;
};

} // namespace

void WebSession::Start(ConnectionContext& context, asio::ip::tcp::socket socket, asio::ssl::context* tls) {
    // Read before the socket is moved into the session.
    std::string address = PeerAddress(socket);
    if (tls)
        std::make_shared<HttpSession<Tls>>(context, std::move(address), std::move(socket), *tls)->Start();
    else
        std::make_shared<HttpSession<Plain>>(context, std::move(address), std::move(socket))->Start();
}

} // namespace kerno
