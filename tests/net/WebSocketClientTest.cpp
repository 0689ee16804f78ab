/*
 * Drives a real WebSocket_Client against a small Beast server on the loopback address, from
 * greeting to close. The server's calls block the test's own thread, so StartClient has to come
 * before Accept, and each Read needs a frame the client sends. Text frames carry batches for the
 * Network queue, binary frames carry pictures for the folder, and link events report the outcome.
 */
#include "net/Network.h"
#include "net/WebSocket_Client.h"
#include "tests/base/ReadAll.h"
#include "tests/net/ClientTest.h"
#include "tests/net/LoopbackServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
// GCC 12 sees Beast's request parser through boost::optional as maybe uninitialized.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/beast/websocket.hpp>
#pragma GCC diagnostic pop
#include <gtest/gtest.h>

namespace kerno {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;

// A WebSocket server for one connection on a free loopback port, run by the test's own thread.
class WsServer {
public:
    // Port 0 lets the system pick a free port, which Port() reads back from the bound socket.
    WsServer() : acceptor(io, {asio::ip::make_address("127.0.0.1"), 0}) {}
    int Port() const { return acceptor.local_endpoint().port(); }
    std::string Url() const { return "ws://127.0.0.1:" + std::to_string(Port()) + "/WS"; }

    // Accepts the connection and the upgrade; the path asked is kept.
    void Accept() {
        // The stream wraps the accepted socket, so it cannot exist earlier; Read, Write and Close
        // need Accept to have run.
        ws.emplace(acceptor.accept());
        ws->accept();
    }
    std::string Read(bool* binary = nullptr) {
        beast::flat_buffer buffer;
        ws->read(buffer);
        // got_text describes the message last read, so it is asked after the read.
        if (binary) *binary = !ws->got_text();
        return beast::buffers_to_string(buffer.data());
    }
    void Write(const std::string& data, bool binary) {
        // The mode stays set on the stream for later writes, so it is chosen anew for each
        // message.
        ws->binary(binary);
        ws->write(asio::buffer(data));
    }
    void Close() { ws->close(websocket::close_code::going_away); }

private:
    asio::io_context io;
    tcp::acceptor acceptor;
    std::optional<websocket::stream<tcp::socket>> ws;
};

class WebSocketClientTest : public ClientTest {
protected:
    WebSocket_Client::Settings Settings(std::string url) {
        WebSocket_Client::Settings s;
        s.url = std::move(url);
        s.pictureFolder = dir.path;
        return s;
    }
};

TEST_F(WebSocketClientTest, GreetsThenCarriesBatchesAndPicturesAndGoesOfflineOnClose) {
    WsServer server;
    WebSocket_Client client(Settings(server.Url()));
    ASSERT_TRUE(client.StartClient());
    server.Accept();
    EXPECT_EQ(server.Read(), WebSocket_Client::kGreeting);
    ASSERT_TRUE(WaitForEvent(client, LinkEvent::Connected));
    EXPECT_EQ(Network::ConnectionStatus.load(), Network::NetworkStatus::Connected);

    client.SendMessage("F;FPAL");
    client.SendBytes("Pictures", "P_9.png", "png");
    // Starts as true so that the false expected below can only come from Read.
    bool binary = true;
    EXPECT_EQ(server.Read(&binary), "F;FPAL");
    EXPECT_FALSE(binary);
    EXPECT_EQ(server.Read(&binary), ReceivedData::PictureMessage("Pictures", "P_9.png", "png"));
    EXPECT_TRUE(binary);

    server.Write("R;GN#R;HB#", false);
    // The type picks the folder, and just the last component of the name is kept, so this is
    // stored as Flag/LB.png.
    server.Write(ReceivedData::PictureMessage("Flag", "../../LB", "flag"), true);
    server.Write("binary but not a picture", true);
    ASSERT_TRUE(WaitFor([&] { return client.Received().ImageReceived.load(); }));
    EXPECT_EQ(ReadAll(dir.path / "Flag" / "LB.png"), "flag");
    // Both messages come from the one batch frame, split at '#'.
    ASSERT_TRUE(WaitFor([] { return Network::ReceivedMessageCount() == 2; }));
    EXPECT_EQ(Network::ReceivedMessages(), (std::vector<std::string>{"R;GN", "R;HB"}));

    server.Close();
    EXPECT_TRUE(WaitForEvent(client, LinkEvent::Disconnected));
    EXPECT_EQ(Network::ConnectionStatus.load(), Network::NetworkStatus::Offline);
}

TEST_F(WebSocketClientTest, ARefusedConnectionOrANonWebSocketServerFailsTheAttempt) {
    LoopbackServer plain; // answers the upgrade with garbage
    WebSocket_Client client(Settings("ws://127.0.0.1:" + std::to_string(plain.port) + "/WS"));
    // The TCP connection succeeds here, so the failure has to come from the upgrade that follows
    // it.
    client.StartClient();
    const int fd = plain.Accept();
    ASSERT_GE(fd, 0);
    LoopbackServer::Write(fd, "garbage\r\n\r\n");
    EXPECT_TRUE(WaitForEvent(client, LinkEvent::ConnectFailed));

    plain.StopListening();
    // The same client tries again, and this time the connection itself is refused.
    client.StartClient();
    EXPECT_TRUE(WaitForEvent(client, LinkEvent::ConnectFailed));
    EXPECT_EQ(Network::ConnectionStatus.load(), Network::NetworkStatus::Offline);
    // A text that is no address fails at once through the return value, not later through an
    // event.
    EXPECT_FALSE(WebSocket_Client(Settings("not a url")).StartClient());
}

} // namespace
} // namespace kerno
