// A page cannot open a TCP connection: in the web build the router uses the WebSocket client, and
// this transport only says so.
#include "base/Log.h"
#include "net/NetworkClient.h"

namespace kerno {

struct NetworkClient::Impl {
    explicit Impl(Settings s) : settings(std::move(s)), received(settings.pictureFolder) {}
    Settings settings;
    ReceivedData received;
};

NetworkClient::NetworkClient(Settings settings) : impl(std::make_shared<Impl>(std::move(settings))) {}

NetworkClient::~NetworkClient() = default;

bool NetworkClient::StartClient() {
    Log::w("TCP: a web page has no TCP connection; the WebSocket transport serves it", 5);
    return false;
}

void NetworkClient::SendMsg(const MessageStruct&) {}

void NetworkClient::SendStrMsg(const std::string&) {}

void NetworkClient::ServerDisconnect() {}

void NetworkClient::ChangeServerInd() {}

std::string NetworkClient::GetCurrentServerIP() const {
    return "";
}

std::vector<LinkEvent> NetworkClient::TakeLinkEvents() {
    return {};
}

bool NetworkClient::IsConnecting() const {
    return false;
}

std::vector<std::string> NetworkClient::ListIPServers() const {
    return {};
}

int NetworkClient::SERVER_IND() const {
    return 0;
}

ReceivedData& NetworkClient::Received() {
    return impl->received;
}

void NetworkClient::OnPictureChannelImage(std::function<void(const std::string&, const std::string&)>) {}

} // namespace kerno
