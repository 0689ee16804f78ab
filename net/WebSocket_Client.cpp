/*
 * Turns what the platform's socket reports into client state: text and pictures go to the received
 * data, while opening and closing set the shared network status and queue a link event for the
 * main thread.
 */
#include "net/WebSocket_Client.h"

#include "base/Log.h"
#include "net/Network.h"

namespace kerno {

void WebSocket_Client::HandleConnectionOpened() {
    Log::w("WebSocket Server connected", 6);
    SendMessage(std::string(kGreeting));
    Network::ConnectionStatus = Network::NetworkStatus::Connected;
    // The log-in follows from the main thread, which holds the profile.
    events.Push(LinkEvent::Connected);
}

void WebSocket_Client::HandleServerMessage(std::string_view data, bool binary) {
    if (!binary) {
        received.OnTextData(data);
        return;
    }
    Log::w("Received binary data of length: " + std::to_string(data.size()), 1);
    if (data.starts_with('I')) received.StorePicture(data);
}

void WebSocket_Client::HandleConnectionClosed(const std::string& reason, bool wasOpen) {
    Log::w("Connection closed: " + reason, wasOpen ? 5 : 4);
    // An attempt that never opened leaves ConnectionStatus alone and is reported as ConnectFailed,
    // not Disconnected.
    if (!wasOpen) {
        events.Push(LinkEvent::ConnectFailed);
        return;
    }
    Network::ConnectionStatus = Network::NetworkStatus::Offline;
    events.Push(LinkEvent::Disconnected);
}

} // namespace kerno
