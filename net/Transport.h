#pragma once

#include "protocol/MessageStruct.h"

#include <string>
#include <vector>

namespace kerno {

// What a connection reports to the main thread, which logs in on Connected and leaves the screen
// on Disconnected; ConnectFailed: an attempt ended without a connection.
enum class LinkEvent { Connected, Disconnected, ConnectFailed };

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
    // Sends a picture of the player's own (type, file name, the file's bytes) as a picture message
    // (the 50-byte header, then the bytes); nothing when the file name is empty.
    void SendBytes(const std::string& type, const std::string& filename, const std::string& imageBytes);
    // How a picture message travels; by default as message data.
    virtual void SendPicture(const std::string& message) { SendStrMsg(message); }
    // Closes the connection, telling the server; failures are the client's to log.
    virtual void ServerDisconnect() {}
    // After a failed start: the next attempt uses the next server address.
    virtual void ChangeServerInd() {}
    // The server address in use, as the main menu shows it.
    virtual std::string GetCurrentServerIP() const { return ""; }
    // Connection events since the last call, oldest first; taken by the main thread.
    virtual std::vector<LinkEvent> TakeLinkEvents() { return {}; }
    // An attempt to connect started and has not ended yet (neither connected nor failed).
    virtual bool IsConnecting() const { return false; }
};

} // namespace kerno
