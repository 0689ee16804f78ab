#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kerno {

class NetworkClient;
class WebSocket_Client;

// The client's connections to the game server, as the profile layer uses them: builds the TCP and
// WebSocket transports from the settings (or the command line), plugs them into the router, and
// each frame, on the main thread, logs in when a connection opens and leaves the screen when it
// drops (the table leaves for the lobby by itself, seeing the connection offline, and only then
// does the link connect again).
class OnlineLink {
public:
    struct Options {
        std::string server;    // kerno --server HOST[:PORT] (or a ws:// / wss:// / tls:// address)
        std::string transport; // "tcp" or "ws"; else the stored "Transport", else tcp
    };

    explicit OnlineLink(Options options);
    ~OnlineLink();
    OnlineLink(const OnlineLink&) = delete;
    OnlineLink& operator=(const OnlineLink&) = delete;

    // Main thread, once a frame.
    void Update();

    // The WebSocket address for a --server value: "ws://HOST:8080/WS" unless it names its own.
    static std::string WebSocketUrl(const std::string& server);

private:
    void Connected();
    // The scene shown when the loss was taken.
    void Disconnected(const std::string& scene);

    std::shared_ptr<NetworkClient> tcp;
    std::shared_ptr<WebSocket_Client> ws;
    std::mutex picturesLock; // pictures of the picture channel, waiting for the main thread
    std::vector<std::pair<std::string, std::string>> pictures;
    bool reconnectDue = false; // a connection dropped; tried again once no online table is shown
    std::string shownLastFrame;
};

} // namespace kerno
