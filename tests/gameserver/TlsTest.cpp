#include "EchoApplication.h"
#include "gameserver/GameServer.h"
#include "protocol/FrameCodec.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kerno {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

// A throw-away self-signed certificate for localhost.
class Certificate {
public:
    Certificate() {
        folder = std::filesystem::temp_directory_path() / ("kerno-tls-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout " +
            (folder / "key.pem").string() + " -out " + (folder / "cert.pem").string() + " 2>/dev/null";
        made = std::system(command.c_str()) == 0;
    }
    ~Certificate() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    bool made = false;
};

} // namespace

TEST(Tls, TheTextChannelAndTheWebSocketRunOverTlsWhenACertificateIsSet) {
    Certificate certificate;
    ASSERT_TRUE(certificate.made);
    GameServerSettings settings;
    settings.host = "127.0.0.1";
    settings.textPort = settings.picturePort = settings.webPort = 0;
    settings.threads = 2;
    settings.certificate = certificate.folder / "cert.pem";
    settings.privateKey = certificate.folder / "key.pem";
    EchoApplication app;
    GameServer server(settings);
    app.outbox = &server.Sessions();
    ASSERT_TRUE(server.Start(app));

    asio::io_context io;
    asio::ssl::context client(asio::ssl::context::tls_client);
    client.set_verify_mode(asio::ssl::verify_none);
    const auto loopback = asio::ip::make_address("127.0.0.1");

    asio::ssl::stream<tcp::socket> text(io, client);
    text.next_layer().connect({loopback, server.TextPort()});
    text.handshake(asio::ssl::stream_base::client);
    asio::write(text, asio::buffer(FrameCodec::Encode("over TLS")));
    FrameCodec codec;
    std::string data;
    std::array<char, 1024> buffer;
    while (codec.Next(data) != FrameCodec::Result::Frame)
        codec.Feed(std::string_view(buffer.data(), text.read_some(asio::buffer(buffer))));
    EXPECT_EQ(data, "echo:over TLS");

    beast::websocket::stream<beast::ssl_stream<tcp::socket>> ws(io, client);
    beast::get_lowest_layer(ws).connect({loopback, server.WebPort()});
    ws.next_layer().handshake(asio::ssl::stream_base::client);
    ws.handshake("localhost", "/WS");
    ws.write(asio::buffer(std::string("Hello from Client!")));
    ws.write(asio::buffer(std::string("over wss")));
    beast::flat_buffer received;
    ws.read(received);
    EXPECT_EQ(beast::buffers_to_string(received.data()), "echo:over wss");
    server.Stop();
}

TEST(Tls, ACertificateWithoutItsKeyIsRefusedAtStart) {
    GameServerSettings settings;
    settings.host = "127.0.0.1";
    settings.textPort = settings.picturePort = settings.webPort = 0;
    settings.certificate = "/nonexistent/cert.pem";
    EchoApplication app;
    GameServer server(settings);
    EXPECT_FALSE(server.Start(app));
}

} // namespace kerno
