// The WebSocket client's socket in the web build: the browser's WebSocket. Its events arrive on the
// page's main thread between frames.
#include "base/Log.h"
#include "net/WebSocket_Client.h"

#include <emscripten/websocket.h>

namespace kerno {

// The browser's handle, 0 when there is none, and whether the connection has opened.
struct WebSocket_Client::Socket {
    EMSCRIPTEN_WEBSOCKET_T ws = 0;
    bool open = false;

    // Drops the handle, after which its callbacks no longer run. With no handle it just resets the
    // fields, so it may be called repeatedly.
    void Forget() {
        if (ws > 0) emscripten_websocket_delete(ws);
        ws = 0;
        open = false;
    }
};

namespace {

EM_BOOL Opened(int, const EmscriptenWebSocketOpenEvent*, void* client) {
    static_cast<WebSocket_Client*>(client)->HandleConnectionOpened();
    return EM_TRUE;
}

// The text "abc" comes with numBytes 4 and is passed on with length 3; a binary frame keeps its
// full length. The view points into the event's own data and is not a copy.
EM_BOOL Message(int, const EmscriptenWebSocketMessageEvent* e, void* client) {
    // A text frame comes with a terminating NUL counted in its length.
    const std::size_t length = e->isText && e->numBytes > 0 ? e->numBytes - 1 : e->numBytes;
    static_cast<WebSocket_Client*>(client)->HandleServerMessage(
        std::string_view(reinterpret_cast<const char*>(e->data), length), !e->isText);
    return EM_TRUE;
}

} // namespace

WebSocket_Client::WebSocket_Client(Settings s)
    : settings(std::move(s)), received(settings.pictureFolder), socket(std::make_unique<Socket>()) {}

WebSocket_Client::~WebSocket_Client() {
    // The callbacks carry this client's address, so the handle is closed and then forgotten before
    // the client goes.
    if (socket->ws > 0) emscripten_websocket_close(socket->ws, 1000, "page closed");
    socket->Forget();
}

bool WebSocket_Client::StartClient() {
    if (!settings.url.starts_with("ws://") && !settings.url.starts_with("wss://")) {
        Log::w("WebSocket address not usable: \"" + settings.url + "\"", 5);
        return false;
    }
    socket->Forget();
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = settings.url.c_str();
    attributes.protocols = nullptr; // no sub-protocol is asked for
    socket->ws = emscripten_websocket_new(&attributes);
    // Zero or a negative result is an error, not a handle, so the field goes back to 0.
    if (socket->ws <= 0) {
        Log::w("WebSocket: the browser refused " + settings.url, 5);
        socket->ws = 0;
        return false;
    }
    // The open flag must be set before Opened runs, because the greeting sent from there goes
    // through SendMessage, which drops text while the flag is false.
    emscripten_websocket_set_onopen_callback(
        socket->ws, this, [](int type, const EmscriptenWebSocketOpenEvent* e, void* client) {
            static_cast<WebSocket_Client*>(client)->socket->open = true;
            return Opened(type, e, client);
        });
    emscripten_websocket_set_onmessage_callback(socket->ws, this, Message);
    emscripten_websocket_set_onclose_callback(
        socket->ws, this, [](int, const EmscriptenWebSocketCloseEvent* e, void* client) {
            auto* self = static_cast<WebSocket_Client*>(client);
            // Read before Forget clears it; it decides between Disconnected and ConnectFailed.
            const bool wasOpen = self->socket->open;
            self->socket->Forget();
            // An empty reason is replaced by the number, such as "code 1006".
            self->HandleConnectionClosed(e->reason[0] ? e->reason : "code " + std::to_string(e->code),
                                         wasOpen);
            return EM_TRUE;
        });
    Log::w("WebSocket connecting to " + settings.url, 3);
    // Reached only when the socket was created. Events arrive between frames, so none can come
    // before this mark.
    events.BeginAttempt();
    return true;
}

// Nothing is queued here: text sent before the connection opens or after it closes is dropped.
void WebSocket_Client::SendMessage(const std::string& text) {
    if (socket->open) emscripten_websocket_send_utf8_text(socket->ws, text.c_str());
}

void WebSocket_Client::SendImage(const std::string& imageData) {
    if (socket->open)
        emscripten_websocket_send_binary(socket->ws, const_cast<char*>(imageData.data()),
                                         uint32_t(imageData.size()));
}

void WebSocket_Client::ServerDisconnect() {
    // Only asks for the close. The handle stays until the close callback forgets it and reports
    // the end.
    if (socket->ws > 0) emscripten_websocket_close(socket->ws, 1000, "closed by the player");
}

} // namespace kerno
