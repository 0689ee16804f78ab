#pragma once

#include "protocol/MessageStruct.h"

#include <string>

namespace kerno {

// A connection to the game server (TCP client, WebSocket client) as Network drives it.
class Transport {
public:
    virtual ~Transport() = default;

    // Opens the connection; false when it could not be started.
    virtual bool StartClient() = 0;
    // Sends one message text (a single text form, or several joined by "#").
    virtual void SendStrMsg(const std::string& text) = 0;
    // Sends one record; by default as its text form.
    virtual void SendMsg(const MessageStruct& msg) { SendStrMsg(msg.Serialize()); }
    // Closes the connection, telling the server; failures are the client's to log.
    virtual void ServerDisconnect() {}
    // After a failed start: the next attempt uses the next server address.
    virtual void ChangeServerInd() {}
};

} // namespace kerno
