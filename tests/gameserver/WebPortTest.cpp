/*
 * Runs a GameServer inside the test process and talks to its web port over real loopback
 * connections, comparing what comes back on the wire with what the application behind it saw. A
 * test calls Start before it connects, because the port is known only once the server runs. From
 * there, Get makes one HTTP request on a connection of its own, while OpenWebSocket returns a
 * stream that the test keeps and reads message by message. The server's counters and its web
 * folder are checked the same way, through HTTP replies. The last test needs no server and checks
 * the reading of Accept-Encoding alone.
 */
#include "EchoApplication.h"
#include "Gunzip.h"
#include "LoopbackClient.h"
#include "gameserver/GameServer.h"
#include "gameserver/StaticFiles.h"
#include "protocol/TextFields.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace kerno {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;

// Get fills this by position, so the order of the fields must match its return statement. A header
// the server did not send is an empty string here, which is how the tests check that one is
// absent.
struct HttpReply {
    unsigned status = 0;
    std::string contentType, cacheControl, etag, contentEncoding, vary, body;
};

class WebPort : public ::testing::Test {
protected:
    void Start(std::filesystem::path webRoot = {}) {
        GameServerSettings settings;
        settings.host = "127.0.0.1";
        // Port 0 lets the system pick a free port, so runs side by side do not collide; Endpoint
        // asks the server which one it got.
        settings.textPort = settings.picturePort = settings.webPort = 0;
        settings.threads = 2;
        settings.webRoot = std::move(webRoot);
        server = std::make_unique<GameServer>(settings);
        // Set before the server starts, so the application has somewhere to send its answers by
        // the time the first client connects.
        app.outbox = &server->Sessions();
        ASSERT_TRUE(server->Start(app));
    }
    void TearDown() override {
        // The pointer is still null when a test ends before it called Start.
        if (server) server->Stop();
    }

    tcp::endpoint Endpoint() const { return {asio::ip::make_address("127.0.0.1"), server->WebPort()}; }

    // The target goes out exactly as given, with no tidying of dots or escapes, so the server
    // itself has to deal with paths such as "/../x". An empty ifNoneMatch or acceptEncoding leaves
    // that header out altogether.
    HttpReply Get(const std::string& target, const std::string& ifNoneMatch = "",
                  const std::string& acceptEncoding = "") {
        // Nothing ever runs io: each call on the stream blocks until it is done, and a failure
        // throws.
        beast::tcp_stream stream(io);
        stream.connect(Endpoint());
        http::request<http::empty_body> request(http::verb::get, target, 11);
        request.set(http::field::host, "127.0.0.1");
        if (!ifNoneMatch.empty()) request.set(http::field::if_none_match, ifNoneMatch);
        if (!acceptEncoding.empty()) request.set(http::field::accept_encoding, acceptEncoding);
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return {response.result_int(),
                std::string(response[http::field::content_type]),
                std::string(response[http::field::cache_control]),
                std::string(response[http::field::etag]),
                std::string(response[http::field::content_encoding]),
                std::string(response[http::field::vary]),
                response.body()};
    }

    // The handshake throws when the server answers with anything but an upgrade, and the test of a
    // refused path relies on that.
    std::unique_ptr<websocket::stream<tcp::socket>> OpenWebSocket(const std::string& path = "/WS") {
        auto ws = std::make_unique<websocket::stream<tcp::socket>>(io);
        ws->next_layer().connect(Endpoint());
        ws->handshake("127.0.0.1", path);
        return ws;
    }

    // Returns one whole message, even if it came in several frames; text, if given, tells whether
    // it was sent as text or binary.
    static std::string Read(websocket::stream<tcp::socket>& ws, bool* text = nullptr) {
        beast::flat_buffer buffer;
        ws.read(buffer);
        if (text) *text = ws.got_text();
        return beast::buffers_to_string(buffer.data());
    }

    asio::io_context io;
    EchoApplication app;
    // Declared last and so destroyed first, while the application it was started with still
    // exists.
    std::unique_ptr<GameServer> server;
};

} // namespace

TEST_F(WebPort, WebSocketAtWSCarriesMessagesBothWaysAndItsCloseIsADisconnect) {
    Start();
    auto ws = OpenWebSocket();
    ws->text(true);
    // The greeting gets no reply and is not among app.Frames(): the first Read below already
    // returns the echo of the second message.
    ws->write(asio::buffer(std::string("Hello from Client!")));
    ws->write(asio::buffer(std::string(";;F;FPAL;;;;209;;;nick;pw;;;;;;")));
    bool text = false;
    EXPECT_EQ(Read(*ws, &text), "echo:;;F;FPAL;;;;209;;;nick;pw;;;;;;");
    EXPECT_TRUE(text);
    ws->write(asio::buffer(std::string("BATCH")));
    // Three messages of the application arrive as a single WebSocket message, joined by '#'.
    EXPECT_EQ(Read(*ws), "m1#m2#m3");
    ws->binary(true);
    ws->write(asio::buffer(std::string("I;Pictures;P_7.png")));
    EXPECT_EQ(Read(*ws, &text), "I;Pictures;P_7.png");
    EXPECT_FALSE(text); // pictures go as binary messages
    EXPECT_EQ(app.Frames(),
              (std::vector<std::string>{";;F;FPAL;;;;209;;;nick;pw;;;;;;", "BATCH", "I;Pictures;P_7.png"}));
    ws->close(websocket::close_code::normal);
    EXPECT_TRUE(app.WaitClosed(1));
}

TEST_F(WebPort, MessagesQueuedWhileWritesAreInFlightArriveInOrderTextsBatchedPicturesAlone) {
    Start();
    auto ws = OpenWebSocket();
    ws->text(true);
    ws->write(asio::buffer(std::string("MANY")));
    // While the client does not read, the server's messages can pile up behind a write that is
    // still under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<std::string> expected = EchoApplication::ManyFrames();
    std::vector<std::string> received;
    int messages = 0;
    // Counts pieces and not WebSocket messages, since how many texts share a message depends on
    // timing: "a#b" is one message but two pieces.
    while (received.size() < expected.size()) {
        bool text = false;
        const std::string message = Read(*ws, &text);
        ++messages;
        ASSERT_EQ(text, !message.starts_with("I;"));
        // Only texts are split. A picture's bytes may hold a '#' of their own, so a binary message
        // is kept whole.
        for (std::string& piece : text ? TextFields::Split(message, '#') : std::vector<std::string>{message})
            received.push_back(std::move(piece));
    }
    EXPECT_EQ(received, expected);
    EXPECT_LT(messages, 100); // what waited went out together
}

TEST_F(WebPort, AWebSocketElsewhereThanWSIsRefused) {
    Start();
    // The path differs from the right one only in case, so the match must be case-sensitive.
    EXPECT_THROW(OpenWebSocket("/ws"), beast::system_error);
}

TEST_F(WebPort, HealthAndMetricsAnswerOverHttp) {
    Start();
    EXPECT_EQ(Get("/healthz").status, 200u);
    EXPECT_EQ(Get("/healthz").body, "ok\n");
    // One player on the text port gives the counters known values: "LOGIN" is one message in, and
    // "OK" is two bytes out.
    LoopbackClient player(server->TextPort());
    ASSERT_TRUE(player.Send("LOGIN"));
    ASSERT_EQ(player.Read(), "OK");
    // No room runs in this test, so the room figures are entered by hand.
    server->Metrics().AddRooms("Tarneeb", "Playing", 2);
    server->Metrics().ObserveRoomStep(0.002);
    // The "OK" counts as sent once its write completes, which may be just after the player read it.
    HttpReply metrics = Get("/metrics");
    // Gives up after 200 tries of 10 ms, about two seconds, and leaves it to the checks below to
    // report the missing line.
    for (int tries = 0; tries < 200 && metrics.body.find("kerno_bytes_out_total 2\n") == std::string::npos;
         ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        metrics = Get("/metrics");
    }
    EXPECT_EQ(metrics.status, 200u);
    EXPECT_EQ(metrics.contentType, "text/plain; version=0.0.4");
    // The step of 0.002 s falls under the 0.005 bucket. The byte total must be exactly 2 although
    // several HTTP replies went out before, so those are not counted in it.
    for (const char* line :
         {"kerno_connections{channel=\"text\"} 1\n", "kerno_players_logged_in 1\n",
          "kerno_messages_in_total 1\n", "kerno_bytes_out_total 2\n",
          "kerno_rooms{game=\"Tarneeb\",state=\"Playing\"} 2\n",
          "kerno_room_step_seconds_bucket{le=\"0.005\"} 1\n", "kerno_room_step_seconds_count 1\n"})
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << metrics.body;
    EXPECT_EQ(Get("/nothing").status, 404u);
}

TEST_F(WebPort, TheWebPageIsServedFromItsFolderWithTypesAndCaching) {
    const auto root = std::filesystem::temp_directory_path() / ("kerno-web-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sub");
    // The unnamed stream closes at the end of the statement, so the file is fully written before
    // the server starts.
    std::ofstream(root / "index.html") << "<html></html>";
    std::ofstream(root / "sub" / "kerno.wasm") << "wasm";
    std::ofstream(root.parent_path() / "kerno-web-secret.txt") << "secret";
    Start(root);
    const HttpReply page = Get("/");
    EXPECT_EQ(page.status, 200u);
    EXPECT_EQ(page.body, "<html></html>");
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(page.cacheControl, "no-cache");
    // The query is not part of the file name; the file is found in spite of it.
    const HttpReply wasm = Get("/sub/kerno.wasm?v=2");
    EXPECT_EQ(wasm.contentType, "application/wasm");
    EXPECT_EQ(wasm.cacheControl, "public, max-age=3600");
    EXPECT_EQ(Get("/sub/kerno.wasm", wasm.etag).status, 304u);
    // Four ways to a 404: plain dots, percent-encoded dots, a path that enters a folder and climbs
    // one level too many, and an escape cut short. The first three point at the file written
    // beside the root.
    for (const char* outside : {"/../kerno-web-secret.txt", "/%2e%2e/kerno-web-secret.txt",
                                "/sub/../../kerno-web-secret.txt", "/%2"})
        EXPECT_EQ(Get(outside).status, 404u) << outside;
    EXPECT_EQ(Get("/healthz").body, "ok\n"); // the server's own paths stay its own
    std::filesystem::remove_all(root);
    std::filesystem::remove(root.parent_path() / "kerno-web-secret.txt");
}

TEST_F(WebPort, ThePageGoesGzippedToABrowserThatTakesItPicturesAsTheyAre) {
    const auto root = std::filesystem::temp_directory_path() / ("kerno-web-gz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::string script;
    // Adds up to 22,890 bytes of very repetitive text, so the zipped body has to stay below 5,722
    // bytes to pass the quarter check.
    for (int i = 0; i < 2000; ++i) script += "draw(" + std::to_string(i) + ");\n";
    std::ofstream(root / "kerno.js") << script;
    std::ofstream(root / "card.png") << script; // a picture is not compressed again, whatever it holds
    Start(root);

    const HttpReply plain = Get("/kerno.js");
    EXPECT_EQ(plain.body, script);
    EXPECT_EQ(plain.contentEncoding, "");
    // Even the plain reply names Accept-Encoding, so that a cache between server and browser does
    // not hand one encoding to a client that asked for the other.
    EXPECT_EQ(plain.vary, "Accept-Encoding");
    for (int visit = 0; visit < 2; ++visit) { // the second from the compressed copy kept
        const HttpReply zipped = Get("/kerno.js", "", "deflate, gzip;q=0.8");
        EXPECT_EQ(zipped.contentEncoding, "gzip");
        EXPECT_EQ(zipped.vary, "Accept-Encoding");
        EXPECT_LT(zipped.body.size(), script.size() / 4);
        EXPECT_EQ(Gunzip(zipped.body), script);
        EXPECT_NE(zipped.etag, plain.etag); // each encoding has its own tag
        EXPECT_EQ(Get("/kerno.js", zipped.etag, "gzip").status, 304u);
    }
    const HttpReply picture = Get("/card.png", "", "gzip");
    EXPECT_EQ(picture.contentEncoding, "");
    EXPECT_EQ(picture.body, script);
    std::filesystem::remove_all(root);
}

TEST(StaticFilesTest, AcceptEncodingTakesGzipUnlessWeightedZero) {
    // A bare "*" takes in gzip too, blanks around names and weights do not matter, and a weight of
    // 0.000 refuses just as 0 does. The name must match as a whole, so "xgzip" does not count, and
    // an empty header takes nothing.
    const std::pair<const char*, bool> cases[] = {
        {"gzip", true},        {"deflate, gzip;q=0.5", true}, {"br;q=1.0, *", true},
        {" gzip ; q=1", true}, {"gzip;q=0", false},           {"gzip; q=0.000, br", false},
        {"", false},           {"identity", false},           {"xgzip, gzipx", false},
        {"*;q=0", false},
    };
    for (const auto& [header, takes] : cases) EXPECT_EQ(StaticFiles::TakesGzip(header), takes) << header;
}

} // namespace kerno
