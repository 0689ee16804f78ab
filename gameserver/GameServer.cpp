/*
 * Runs the server's life from binding the ports to joining the threads. Start sets up TLS, opens
 * three listeners and only then starts the threads; from there each listener accepts in a loop,
 * and every accepted socket passes the limits before it becomes a framed connection or goes to
 * WebSession. Stop undoes this in order: listeners, application, sessions, threads. The
 * connections share one context, which refers to the registry, metrics and limits held by the
 * server, so the server must outlive them.
 */
#include "gameserver/GameServer.h"

#include "base/Log.h"
#include "gameserver/FramedConnection.h"
#include "gameserver/WebSession.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <netinet/in.h>
#include <netinet/tcp.h>

namespace kerno {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Silent peers are probed by the system, so a dead connection ends even when the application sends
// nothing for a long time.
void KeepAlive(tcp::socket& socket, std::chrono::seconds idle) {
    boost::system::error_code ignored;
    socket.set_option(asio::socket_base::keep_alive(true), ignored);
    // Small frames go out at once instead of waiting to be joined with later ones.
    socket.set_option(tcp::no_delay(true), ignored);
    // With an idle time of 60 s, a silent dead peer is given up after about 60 + 6 * 10 = 120 s.
    const int idleSeconds = static_cast<int>(idle.count()), interval = 10, probes = 6;
    const int fd = socket.native_handle();
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

} // namespace

// The parameter hides the member and has been moved from by then, so the limits must be taken
// through this->settings; the context keeps referring to them.
GameServer::GameServer(GameServerSettings settings)
    : settings(std::move(settings)), context{nullptr, registry, metrics, this->settings.limits} {
    if (!this->settings.webRoot.empty()) {
        staticFiles.emplace(this->settings.webRoot);
        context.staticFiles = &*staticFiles;
    }
}

GameServer::~GameServer() {
    Stop();
}

bool GameServer::setUpTls() {
    // Neither file means plain connections and is no error; only one of the two is.
    if (settings.certificate.empty() && settings.privateKey.empty()) return true;
    if (settings.certificate.empty() || settings.privateKey.empty()) {
        Log::w("kerno-server: TLS needs both a certificate and its private key", 5);
        return false;
    }
    tls.emplace(asio::ssl::context::tls_server);
    boost::system::error_code error;
    tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1,
                     error);
    // Each step runs only if the one before succeeded, so the error logged below is the first one.
    if (!error) tls->use_certificate_chain_file(settings.certificate.string(), error);
    if (!error) tls->use_private_key_file(settings.privateKey.string(), asio::ssl::context::pem, error);
    if (error) {
        Log::w("kerno-server: the certificate " + settings.certificate.string() +
                   " or its key cannot be used: " + error.message(),
               5);
        tls.reset();
        return false;
    }
    return true;
}

bool GameServer::listen(std::unique_ptr<Listener>& listener, std::uint16_t portNumber, Channel channel) {
    boost::system::error_code error;
    const auto address = asio::ip::make_address(settings.host, error);
    if (error) {
        Log::w("kerno-server: the address " + settings.host + " is not an IP address", 5);
        return false;
    }
    // The acceptor has its own strand, on which its accepts, their handlers and its closing run
    // one at a time.
    listener = std::make_unique<Listener>(Listener{tcp::acceptor(asio::make_strand(io)), channel});
    tcp::acceptor& acceptor = listener->acceptor;
    const tcp::endpoint endpoint(address, portNumber);
    acceptor.open(endpoint.protocol(), error);
    // Must come before bind: it lets a restarted server take the port while old connections on it
    // are still timing out.
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        Log::w("kerno-server: cannot listen on " + settings.host + ":" + std::to_string(portNumber) + ": " +
                   error.message(),
               5);
        listener.reset();
        return false;
    }
    return true;
}

std::uint16_t GameServer::port(const std::unique_ptr<Listener>& listener) {
    boost::system::error_code error;
    if (!listener) return 0;
    // Asks the socket, not the settings, since a configured port 0 is replaced by the system's
    // choice at bind.
    const auto endpoint = listener->acceptor.local_endpoint(error);
    return error ? 0 : endpoint.port();
}

bool GameServer::Start(SessionHandler& sessionHandler) {
    handler = &sessionHandler;
    // Set before any accept is posted, as connections reach the application through this context.
    context.handler = handler;
    if (!setUpTls() || !listen(text, settings.textPort, Channel::Text) ||
        !listen(picture, settings.picturePort, Channel::Picture) ||
        !listen(web, settings.webPort, Channel::WebSocket))
        return false;
    // Posted before the threads start, so that io.run() finds work and does not return at once;
    // after that the pending accepts keep it running.
    for (Listener* listener : {text.get(), picture.get(), web.get()})
        asio::post(listener->acceptor.get_executor(), [this, listener] { accept(*listener); });
    // hardware_concurrency may answer 0 when the count is unknown; at least one thread is needed.
    const unsigned count =
        settings.threads ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) threads.emplace_back([this] { io.run(); });
    Log::w("kerno-server: listening on " + settings.host + ", text port " + std::to_string(TextPort()) +
               ", picture port " + std::to_string(PicturePort()) + ", web port " + std::to_string(WebPort()) +
               (tls ? ", TLS" : "") + ", " + std::to_string(count) + " threads",
           3);
    return true;
}

void GameServer::accept(Listener& listener) {
    // Each connection gets its own strand: its handlers never run at the same time.
    auto socket = std::make_shared<tcp::socket>(asio::make_strand(io));
    // The handler holds the socket until the accept completes. Each listener has one accept
    // pending at a time, and the next starts after this connection is dealt with.
    listener.acceptor.async_accept(
        *socket, [this, &listener, socket](const boost::system::error_code& error) {
            // A closed acceptor ends the loop here. After any other error the loop goes on, so one
            // failed accept does not stop the listener.
            if (error == asio::error::operation_aborted || !listener.acceptor.is_open()) return;
            if (!error) opened(listener, std::move(*socket));
            accept(listener);
        });
}

const char* GameServer::refusalFor(const std::string& address) const {
    if (stopping) return "the server is stopping";
    // The limits are the highest counts allowed: with 64 sessions from an address, the next one is
    // refused.
    if (registry.Size() >= settings.maxConnections) return "the server is full";
    if (registry.CountFrom(address) >= settings.maxConnectionsPerAddress) return "too many from that address";
    return nullptr;
}

void GameServer::opened(Listener& listener, tcp::socket socket) {
    boost::system::error_code error;
    const auto peer = socket.remote_endpoint(error);
    // The peer may already be gone. Returning here, or after a refusal, destroys the socket and so
    // closes it.
    if (error) return;
    const std::string address = peer.address().to_string();
    if (const char* refusal = refusalFor(address)) {
        Log::w("kerno-server: connection from " + address + " refused, " + refusal, 4);
        return;
    }
    KeepAlive(socket, settings.limits.keepAliveIdle);
    asio::ssl::context* tlsContext = tls ? &*tls : nullptr;
    if (listener.channel == Channel::WebSocket)
        return WebSession::Start(context, std::move(socket), tlsContext);
    SessionInfo info{registry.NextId(), listener.channel, address};
    auto connection = FramedConnection::Create(context, std::move(info), std::move(socket), tlsContext);
    // Added before it starts, so the registry knows the session before any of its handlers can
    // run.
    registry.Add(connection);
    connection->Start();
}

void GameServer::Stop() {
    // Without threads, after a failed Start or none, there is nothing to stop. The exchange lets
    // one caller through; a second returns at once, without waiting for the first. Not to be
    // called on an I/O thread, as it joins them all.
    if (threads.empty() || stopping.exchange(true)) return;
    // Closed on each acceptor's own strand, because an accept may be in progress there; closing
    // cancels the pending one.
    for (Listener* listener : {text.get(), picture.get(), web.get()})
        asio::post(listener->acceptor.get_executor(), [listener] {
            boost::system::error_code ignored;
            listener->acceptor.close(ignored);
        });
    // The application is told while the sessions are still open, so it can send last messages
    // before CloseAll.
    handler->OnStopping();
    const std::size_t open = registry.Size();
    registry.CloseAll("the server is stopping");
    if (!registry.WaitUntilEmpty(settings.drainTimeout))
        Log::w("kerno-server: " + std::to_string(registry.Size()) + " sessions still open after " +
                   std::to_string(settings.drainTimeout.count()) + " s; stopping anyway",
               4);
    // Only after the wait, since the I/O threads are what sends the queued frames and ends the
    // sessions. It makes every run() return, even with work left, so the joins can finish.
    io.stop();
    for (std::thread& thread : threads) thread.join();
    threads.clear();
    Log::w("kerno-server: stopped, sessions closed: " + std::to_string(open), 3);
}

} // namespace kerno
