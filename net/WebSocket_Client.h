#pragma once

#include "net/LinkEventQueue.h"
#include "net/ReceivedData.h"
#include "net/Transport.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kerno {

// The WebSocket transport: one connection to "ws://HOST:8080/WS" ("wss://" for TLS). What it does
// with the connection's events is common to every build (WebSocket_Client.cpp); the socket itself
// is the platform's: Boost.Beast on its own network thread on the desktop
// (WebSocket_Client_Beast.cpp), the browser's WebSocket in the web build. Text frames carry one
// message or a "#"-batch, binary frames a picture with its 50-byte header.
class WebSocket_Client : public Transport {
public:
    struct Settings {
        std::string url = "ws://127.0.0.1:8080/WS";
        std::filesystem::path pictureFolder;
        double connectTimeoutSeconds = 10;
        // A server that accepted the connection but sends nothing in this time is given up.
        double answerTimeoutSeconds = 20;
        std::size_t maxMessageBytes = 4 * 1024 * 1024;
    };

    explicit WebSocket_Client(Settings settings);
    ~WebSocket_Client() override;

    // Starts connecting (never waits); the outcome arrives as a link event.
    bool StartClient() override;
    void SendStrMsg(const std::string& text) override { SendMessage(text); }
    // The player's own photo, as a binary frame of the logged-in connection.
    void SendPicture(const std::string& message) override { SendImage(message); }
    void ServerDisconnect() override;
    std::string GetCurrentServerIP() const override { return settings.url; }
    std::vector<LinkEvent> TakeLinkEvents() override { return events.Take(); }
    bool IsConnecting() const override { return events.Attempting(); }

    // One message text as one text frame.
    void SendMessage(const std::string& text);
    // Bytes as one binary frame.
    void SendImage(const std::string& imageData);
    ReceivedData& Received() { return received; }

    // Called by the platform's socket, on its thread.
    void HandleConnectionOpened();
    void HandleServerMessage(std::string_view data, bool binary);
    void HandleConnectionClosed(const std::string& reason, bool wasOpen);

    static constexpr std::string_view kGreeting = "Hello from Client!";

private:
    struct Socket; // the platform's
    Settings settings;
    ReceivedData received;
    LinkEventQueue events;
    std::unique_ptr<Socket> socket;
};

} // namespace kerno
