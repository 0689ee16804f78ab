/*
 * Sends each outgoing message either to the local room's handler or to the transport registered
 * under NETWORK_TYPE, and keeps the queue where incoming texts wait for the main thread. The
 * transport is looked up again at each call, so a change of NETWORK_TYPE or of the registration
 * takes effect at the next one; without a transport, sending does nothing. The queue functions
 * share receivedLock because network threads append to it, while the handler and the transport map
 * have no lock.
 */
#include "net/Network.h"

#include "base/Log.h"
#include "net/Gateways.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/Scrambling.h"

namespace kerno {

void Network::Init() {
    Scrambling::UseKeySetting();
}

void Network::SetLocalRoom(LocalRoomHandler handler) {
    localRoom = std::move(handler);
}

// Replacing or erasing gives up the map's share of the old client. If it was the last one, the
// destructor runs here, which for NetworkClient waits until its network thread has ended.
void Network::SetTransport(int type, std::shared_ptr<Transport> transport) {
    if (transport)
        transports[type] = std::move(transport);
    else
        transports.erase(type);
}

Transport* Network::CurrentTransport() {
    auto it = transports.find(NETWORK_TYPE);
    return it == transports.end() ? nullptr : it->second.get();
}

bool Network::isLocalNetworkServer(std::string_view dest) {
    return DataManager::isSingleMode && (dest == "S" || dest == "R" || dest == "P");
}

void Network::SendMsg(const MessageStruct& msg) {
    if (!isLocalNetworkServer(msg.Dest)) {
        // No client plugged in for the transport in use: dropped, as for an unknown transport.
        if (Transport* transport = CurrentTransport()) transport->SendMsg(msg);
        return;
    }
    // Checked before the destination, so without a room the messages for "R" and "P" are dropped
    // too.
    if (!localRoom) {
        Log::w("Msg Ignored:" + msg.CodeMsg, 5);
        return;
    }
    if (msg.Dest == "S") {
        LocalRoomHandler room = localRoom; // the room may unregister itself while handling
        room(msg);
        return;
    }
    // Dest is "R" or "P" here: the text joins the tail of the received queue as if a server had
    // sent it.
    AddReceivedMessage(msg.Serialize());
}

// For a local dest the text is parsed and SendMsg routes it anew by the Dest found in it, so the
// argument does not decide the final way.
void Network::SendStrMsg(const std::string& text, std::string_view dest) {
    if (isLocalNetworkServer(dest)) {
        MessageStruct msg;
        msg.DeSerialize(text); // a failed read goes on with what was read
        SendMsg(msg);
        return;
    }
    if (Transport* transport = CurrentTransport()) transport->SendStrMsg(text);
}

void Network::SendBytes(const std::string& type, const std::string& filename, const std::string& imageBytes) {
    if (Transport* transport = CurrentTransport()) transport->SendBytes(type, filename, imageBytes);
}

std::string Network::GetCurrentServerIP() {
    Transport* transport = CurrentTransport();
    return transport ? transport->GetCurrentServerIP() : "";
}

bool Network::isConnecting() {
    Transport* transport = CurrentTransport();
    return transport && transport->IsConnecting();
}

// An attempt under way does not count as connected: calling again starts another one, and
// NetworkClient then replaces the channels of the first.
void Network::ConnectServer() {
    if (isConnected()) return;
#ifdef __EMSCRIPTEN__
    NETWORK_TYPE = NETWORK_WEBSOCKET;
#endif
    Transport* transport = CurrentTransport();
    if (!transport) {
        Log::w("ConnectServer: no client for transport " + std::to_string(NETWORK_TYPE), 3);
    } else if (NETWORK_TYPE != NETWORK_TCP) {
        transport->StartClient();
    } else if (transport->StartClient()) {
        if (onClientStarted) onClientStarted();
    } else {
        // NetworkClient returns false only for an address it cannot parse; moving the index on
        // lets the next call try another entry.
        DataManager::isLastEvent = true;
        transport->ChangeServerInd();
    }
    isServerReady = true;
}

void Network::DisConnectServer(bool flag_send_to_server) {
    if (!isConnected()) return;
    // Set here because NetworkClient only posts the close to its thread: isConnected is false as
    // soon as this returns.
    ConnectionStatus = NetworkStatus::Offline;
    if (flag_send_to_server) {
        if (Transport* transport = CurrentTransport()) transport->ServerDisconnect();
    }
    isServerReady = false;
}

void Network::AddReceivedMessage(std::string text) {
    std::lock_guard guard(receivedLock);
    listReceivedMessage.push_back(std::move(text));
}

std::size_t Network::ReceivedMessageCount() {
    std::lock_guard guard(receivedLock);
    return listReceivedMessage.size();
}

std::vector<std::string> Network::ReceivedMessages() {
    std::lock_guard guard(receivedLock);
    return {listReceivedMessage.begin(), listReceivedMessage.end()};
}

std::optional<std::string> Network::TakeReceivedMessage() {
    std::lock_guard guard(receivedLock);
    if (listReceivedMessage.empty()) return std::nullopt;
    std::string head = std::move(listReceivedMessage.front());
    listReceivedMessage.pop_front();
    return head;
}

// Later entries move up by one: after removing index 1 of three, the old index 2 is 1, so indexes
// from an earlier ReceivedMessages must be adjusted.
bool Network::RemoveReceivedMessage(std::size_t index) {
    std::lock_guard guard(receivedLock);
    if (index >= listReceivedMessage.size()) return false;
    listReceivedMessage.erase(listReceivedMessage.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void Network::ClearReceivedMessages() {
    std::lock_guard guard(receivedLock);
    listReceivedMessage.clear();
}

std::string Network::XorEncrypt(std::string_view text) {
    return Scrambling::XorEncrypt(text);
}

std::string Network::XorDecrypt(std::string_view text) {
    return Scrambling::XorDecrypt(text);
}

// Reads the routing tables only and sends nothing, so a gateway that does not respond still
// counts.
bool Network::IsInternetAvailable() {
    for (const Gateways::Gateway& g : Gateways::OfThisMachine())
        if (Gateways::IsExternal(g.iface)) return true;
    return false;
}

std::string Network::GetGlobalIP() {
    for (const Gateways::Gateway& g : Gateways::OfThisMachine()) {
        if (g.ipv6 || !Gateways::IsUp(g.iface)) continue;
        Log::w("Adresse-IP-globale: " + g.address, 6);
        return g.address;
    }
    return "";
}

} // namespace kerno
