#include "profile/OnlineLink.h"

#include "base/Config.h"
#include "base/Log.h"
#include "net/Network.h"
#include "net/NetworkClient.h"
#include "net/ServerAddress.h"
#include "net/WebSocket_Client.h"
#include "profile/PlayerPicture.h"
#include "profile/ProfileManager.h"
#include "protocol/DataManager.h"
#include "ui/Scene.h"

namespace kerno {

std::string OnlineLink::WebSocketUrl(const std::string& server) {
    if (server.find("://") != std::string::npos) return server;
    std::optional<ServerAddress> a = ServerAddress::Parse(server, 8080);
    return a ? "ws://" + a->HostPort() + "/WS" : server;
}

OnlineLink::OnlineLink(Options options) {
    NetworkClient::Settings tcpSettings;
    tcpSettings.pictureFolder = Config::GetDataPath();
    tcpSettings.address = options.server;
    tcp = std::make_shared<NetworkClient>(tcpSettings);
    tcp->OnPictureChannelImage([this](const std::string& header, const std::string& bytes) {
        std::lock_guard guard(picturesLock);
        pictures.emplace_back(header, bytes);
    });

    WebSocket_Client::Settings wsSettings;
    wsSettings.pictureFolder = tcpSettings.pictureFolder;
    wsSettings.url = WebSocketUrl(
        options.server.empty() ? Config::GetString("WebSocketUrl", Config::GetString("IP", "127.0.0.1"))
                               : options.server);
    ws = std::make_shared<WebSocket_Client>(wsSettings);

    const std::string transport =
        options.transport.empty() ? Config::GetString("Transport", "tcp") : options.transport;
    Network::NETWORK_TYPE = transport == "ws" ? Network::NETWORK_WEBSOCKET : Network::NETWORK_TCP;
    Network::SetTransport(Network::NETWORK_TCP, tcp);
    Network::SetTransport(Network::NETWORK_WEBSOCKET, ws);
    ProfileManager::sendPictureBytes = [](const std::string& type, const std::string& file,
                                          const std::string& bytes) {
        Network::SendBytes(type, file, bytes);
    };
    Log::w("Online: " + transport + " to " + Network::GetCurrentServerIP(), 2);
}

OnlineLink::~OnlineLink() {
    ProfileManager::sendPictureBytes = nullptr;
    Network::SetTransport(Network::NETWORK_TCP, nullptr);
    Network::SetTransport(Network::NETWORK_WEBSOCKET, nullptr);
}

void OnlineLink::Update() {
    const Scene* current = Scene::Current();
    const std::string scene = current ? current->name : "";
    for (auto* transport : {static_cast<Transport*>(tcp.get()), static_cast<Transport*>(ws.get())})
        for (LinkEvent e : transport->TakeLinkEvents()) {
            if (e == LinkEvent::Connected) Connected();
            if (e == LinkEvent::Disconnected) Disconnected(scene);
            if (e == LinkEvent::ConnectFailed) ProfileManager::AccountLinkFailed();
        }
    // An online table learns of the loss only from the connection being offline: no new connection
    // until it has left. A connection that dropped (not one the player or the server ended) is then
    // tried again at once; later attempts follow the profile layer's 30-second check.
    if (reconnectDue && (scene != "Game" || DataManager::isSingleMode)) {
        reconnectDue = false;
        if (Network::isServerReady && !ProfileManager::isDisconectedByServer) Network::ConnectServer();
    }
    shownLastFrame = scene;
    std::vector<std::pair<std::string, std::string>> arrived;
    {
        std::lock_guard guard(picturesLock);
        arrived.swap(pictures);
    }
    for (const auto& [name, bytes] : arrived) PlayerPicture::AddPicture(name, bytes);
}

void OnlineLink::Connected() {
    if (ProfileManager::SendPendingAccountMessage()) return;
    const PlayerData& p = ProfileManager::player.profile;
    // A first visit has no account to log in to: its sign-up is the first message.
    if (p.NickName.empty()) return;
    ProfileManager::SendMsgConnectionLogin(p.NickName, p.Password);
}

void OnlineLink::Disconnected(const std::string& scene) {
    // The table goes back to the lobby itself, maybe already in the last frame, and waits there to be
    // seated again.
    const bool table = scene == "Game" || shownLastFrame == "Game";
    if (!table && scene != "Menu" && !scene.empty()) ProfileManager::GoToScene("Menu");
    // Without an account the server closes a connection that logs in to nothing within seconds:
    // none is held open; the sign-up or log-in connects when the player sends it.
    reconnectDue = ProfileManager::player.profile.Id > 0;
}

} // namespace kerno
