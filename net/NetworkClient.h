#pragma once

#include "net/ReceivedData.h"
#include "net/Transport.h"
#include "protocol/FrameCodec.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerno {

// The TCP transport: a text channel for protocol messages and a picture channel, both framed by
// FrameCodec, on one network thread. Connects without blocking the caller; received messages go to
// the router's queue, received pictures below the picture folder, and the opening and loss of the
// text channel to TakeLinkEvents for the main thread. The player's own photo goes on the text
// channel: the picture channel carries no log-in, so the server could not tell whose it is. An address
// "tls://HOST[:PORT]" runs both channels over TLS, the server's certificate checked against the system's
// authorities.
class NetworkClient : public Transport {
public:
    struct Settings {
        std::filesystem::path pictureFolder;
        // When set (kerno --server), the address instead of the configuration's "IP", never stored.
        std::string address;
        // The address when the configuration has no "IP".
        std::string defaultAddress = "127.0.0.1";
        int SERVER_PORT_TXT = 52520;
        int SERVER_PORT_IMG = 52525;
        double connectTimeoutSeconds = 10;
        // A server that accepted the connection but answers nothing in this time is given up.
        double answerTimeoutSeconds = 20;
        // What one received frame may hold (pictures included).
        FrameLimits limits{1024, 4 * 1024 * 1024};
    };

    explicit NetworkClient(Settings settings);
    ~NetworkClient() override;

    // Appends the configured address to ListIPServers and starts connecting to the one at
    // SERVER_IND; true when the attempt started (its outcome arrives as a link event).
    bool StartClient() override;
    void SendMsg(const MessageStruct& msg) override;
    void SendStrMsg(const std::string& text) override;
    void ServerDisconnect() override;
    void ChangeServerInd() override;
    std::string GetCurrentServerIP() const override;
    std::vector<LinkEvent> TakeLinkEvents() override;
    bool IsConnecting() const override;

    std::vector<std::string> ListIPServers() const;
    int SERVER_IND() const;
    ReceivedData& Received();
    // Pictures that arrive on the picture channel: the header after its "I", and the bytes.
    void OnPictureChannelImage(std::function<void(const std::string& header, const std::string& bytes)> f);

private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};

} // namespace kerno
