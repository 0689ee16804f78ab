// The game server's web port without a socket: the bytes a browser sends, read as the web port reads
// them (Beast's request parser with the same limits, several requests on one connection), each
// request's target answered by StaticFiles from a folder of its own, and an upgrade at "/WS" accepted
// as a WebSocket over an in-memory stream whose messages go through FrameIntake. Checked: no answer
// ever holds a file from outside the folder (a link inside it points out); a 200 answer is a file of
// the folder and a 304 one names its tag; every message handed on is within its kind's limit.
#include "fuzz/FuzzSupport.h"
#include "gameserver/FrameIntake.h"
#include "gameserver/StaticFiles.h"
#include "gameserver/WebSession.h"

#include <algorithm>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

using namespace kerno;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

constexpr std::size_t kRequestLimit = 8 * 1024; // the web port's limit of a request
constexpr std::string_view kSecret = "kept outside the web folder";
constexpr std::size_t kRequests = 8;

struct WebRoot {
    WebRoot() {
        fuzz::Scratch().Put("web/secret.txt", kSecret);
        fuzz::Scratch().Put("web/root/index.html", "<html>page</html>");
        fuzz::Scratch().Put("web/root/game.js", "start();");
        fuzz::Scratch().Put("web/root/sub/a b.txt", "spaced");
        std::error_code ec;
        std::filesystem::create_symlink("../secret.txt", fuzz::Scratch().path / "web/root/out.txt", ec);
    }
    StaticFiles files{fuzz::Scratch().path / "web/root"};
    std::vector<std::string> contents = {"<html>page</html>", "start();", "spaced"};
};

void Answer(const WebRoot& root, const http::request<http::string_body>& request) {
    const auto target = request.target();
    const auto tag = request[http::field::if_none_match];
    const StaticFiles::Reply reply = root.files.Get({target.data(), target.size()}, {tag.data(), tag.size()});
    fuzz::Check(reply.body.find(kSecret) == std::string::npos, "a file from outside the folder served");
    if (reply.status == 200)
        fuzz::Check(std::find(root.contents.begin(), root.contents.end(), reply.body) != root.contents.end(),
                    "a 200 answer that is no file of the folder");
    if (reply.status == 304)
        fuzz::Check(!reply.etag.empty() && reply.etag == std::string_view(tag.data(), tag.size()),
                    "a 304 for another tag");
}

void WebSocketMessages(beast::test::stream&& stream, const http::request<http::string_body>& request) {
    const TransportLimits limits;
    websocket::stream<beast::test::stream> ws(std::move(stream));
    ws.read_message_max(limits.MaxFrame());
    beast::error_code error;
    ws.accept(request, error);
    if (error) return;
    FrameIntake intake(Channel::WebSocket, limits);
    for (int n = 0; n < 64; ++n) {
        beast::flat_buffer buffer;
        ws.read(buffer, error);
        if (error) return;
        std::string message = beast::buffers_to_string(buffer.data());
        fuzz::Check(message.size() <= limits.MaxFrame(), "a WebSocket message over the limit read");
        if (intake.Take(std::move(message), ws.got_text(), {}, [&](std::string data) {
                const bool picture = !data.empty() && data[0] == 'I';
                fuzz::Check(data.size() <= (picture ? limits.maxPicture : limits.maxText),
                            "a message over its limit handed on");
            }))
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static WebRoot root;
    boost::asio::io_context io;
    beast::test::stream server(io), browser(io);
    server.connect(browser);
    server.append({reinterpret_cast<const char*>(data), size});
    server.close_remote();
    beast::flat_buffer buffer;
    for (std::size_t n = 0; n < kRequests; ++n) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(kRequestLimit);
        parser.body_limit(kRequestLimit);
        beast::error_code error;
        http::read(server, buffer, parser, error);
        if (error) return 0;
        const http::request<http::string_body> request = parser.release();
        if (websocket::is_upgrade(request)) {
            if (std::string_view(request.target().data(), request.target().size()) ==
                WebSession::kWebSocketPath) {
                // What the parser read past the request is the WebSocket's first bytes.
                beast::test::stream upgraded(io), peer(io);
                upgraded.connect(peer);
                upgraded.append(beast::buffers_to_string(buffer.data()));
                for (;;) {
                    char more[512];
                    const std::size_t got = server.read_some(boost::asio::buffer(more), error);
                    if (error || got == 0) break;
                    upgraded.append({more, got});
                }
                upgraded.close_remote();
                WebSocketMessages(std::move(upgraded), request);
                return 0;
            }
        }
        Answer(root, request);
        if (!request.keep_alive()) return 0;
    }
    return 0;
}
