/*
 * Runs a TCP client whose channels live on one network thread, while the public methods are called
 * from the main thread and post their work there. StartClient chooses an address and posts Open,
 * which connects the text channel; once that is open, the picture channel follows. Results come
 * back through the received queue, the link events and Network::ConnectionStatus. The channels,
 * the attempt number and the picture handler are touched on the network thread alone and need no
 * lock; the address list, its index and connectedAddress are shared and guarded by lock.
 */
#include "net/NetworkClient.h"

#include "base/Config.h"
#include "base/Log.h"
#include "net/FramedChannel.h"
#include "net/LinkEventQueue.h"
#include "net/Network.h"
#include "net/NetworkThread.h"
#include "net/ServerAddress.h"

#include <boost/asio/post.hpp>
#include <mutex>

namespace kerno {

namespace asio = boost::asio;

struct NetworkClient::Impl {
    explicit Impl(Settings s) : settings(std::move(s)), received(settings.pictureFolder) {
        tlsContext.set_default_verify_paths();
    }
    // Joins the thread before the members are destroyed: posted functions and channel handlers
    // hold a plain pointer to this object and would otherwise run on freed members.
    ~Impl() { network.Stop(); }

    // Reads Config, which is not shared between threads, so it belongs to methods of the main
    // thread and must not be called from a channel handler.
    std::string ConfiguredAddress() const {
        return settings.address.empty() ? Config::GetString("IP", settings.defaultAddress) : settings.address;
    }

    // ---- network thread ----
    void Open(const std::string& address, int attempt);
    void OpenPictureChannel(const ServerAddress& server, int attempt);
    void TextClosed(const std::string& address, const std::string& why, bool wasOpen, int attempt);
    void PictureChannelData(const std::string& address, const std::string& data);

    std::shared_ptr<FramedChannel> NewChannel(bool tls, FramedChannel::Handlers handlers) {
        return std::make_shared<FramedChannel>(network.Context(), tlsContext, tls, settings.limits,
                                               std::move(handlers));
    }

    Settings settings;
    ReceivedData received;
    LinkEventQueue events;
    std::function<void(const std::string&, const std::string&)> pictureChannelImage;

    mutable std::mutex lock; // the address list, read by the main thread, moved on by the network thread
    // Grows by one entry with each StartClient, duplicates included.
    std::vector<std::string> ListIPServers;
    int SERVER_IND = 0;
    std::string connectedAddress; // the last address whose text channel opened, for the main thread

    // Declared before the channels so that the context outlives them.
    NetworkThread network;
    asio::ssl::context tlsContext{asio::ssl::context::tls_client};
    std::shared_ptr<FramedChannel> text, picture;
    int attempt = 0; // events of channels of earlier attempts are ignored
};

NetworkClient::NetworkClient(Settings settings) : impl(std::make_shared<Impl>(std::move(settings))) {}

NetworkClient::~NetworkClient() = default;

bool NetworkClient::StartClient() {
    std::string address;
    {
        std::lock_guard guard(impl->lock);
        impl->ListIPServers.push_back(impl->ConfiguredAddress());
        // The list has at least one entry after the append, so index 0 is valid. The entry tried
        // need not be the one just added: if A fails as the only entry, the index becomes (0 + 1)
        // % 1 = 0, and a start after the configuration changed to B has the list A, B and tries A
        // once more; when that fails, the index is 1 and B is next.
        if (impl->SERVER_IND < 0 || impl->SERVER_IND >= int(impl->ListIPServers.size())) impl->SERVER_IND = 0;
        address = impl->ListIPServers[std::size_t(impl->SERVER_IND)];
    }
    std::optional<ServerAddress> server = ServerAddress::Parse(address, impl->settings.SERVER_PORT_TXT);
    if (!server) {
        Log::w("Server address not usable: \"" + address + "\"", 5);
        return false;
    }
    Log::w("Trying to connect " + server->HostPort() + "  ...", 6);
    // Must come before the post: the network thread could otherwise report the outcome first, and
    // the flag set afterwards would stay true with no attempt running.
    impl->events.BeginAttempt();
    // The number is raised on the network thread just before Open replaces the channels, so no
    // handler there can see the new number together with the old channels.
    asio::post(impl->network.Context(),
               [impl = impl.get(), address] { impl->Open(address, ++impl->attempt); });
    return true;
}

void NetworkClient::Impl::Open(const std::string& address, int thisAttempt) {
    // The closed handlers of these channels carry an earlier attempt number, so replacing them
    // raises no Disconnected event and does not move SERVER_IND.
    if (text) text->Close("a new connection replaces it");
    if (picture) picture->Close("a new connection replaces it");
    text = picture = nullptr;
    // Dereferenced without a check because StartClient has parsed the same address with the same
    // default port before posting.
    const ServerAddress server = *ServerAddress::Parse(address, settings.SERVER_PORT_TXT);
    text = NewChannel(server.tls, {.opened =
                                       [this, server, address, thisAttempt] {
                                           if (thisAttempt != attempt) return;
                                           Log::w("Server " + server.HostPort() + " connected", 2);
                                           {
                                               // Stored before the Connected event is pushed, since
                                               // TakeLinkEvents reads it as soon as it sees that
                                               // event.
                                               std::lock_guard guard(lock);
                                               connectedAddress = address;
                                           }
                                           Network::ConnectionStatus = Network::NetworkStatus::Connected;
                                           events.Push(LinkEvent::Connected);
                                           text->ExpectAnswerWithin(settings.answerTimeoutSeconds);
                                           OpenPictureChannel(server, thisAttempt);
                                           Log::w("Server connected=true", 2);
                                       },
                                   .data = [this](std::string data) { received.OnTextData(data); },
                                   .closed =
                                       [this, address, thisAttempt](const std::string& why, bool wasOpen) {
                                           TextClosed(address, why, wasOpen, thisAttempt);
                                       }});
    text->Connect(server.host, server.port, settings.connectTimeoutSeconds);
}

// Host and TLS are taken over from the text channel, and the port keeps the distance of the two
// configured ports: with 52520 and 52525 it is 5, so a server on port 6000 gets its picture
// channel on 6005. A failure of this channel is only logged; the text channel goes on.
void NetworkClient::Impl::OpenPictureChannel(const ServerAddress& server, int thisAttempt) {
    ServerAddress img = server;
    img.port = server.port + (settings.SERVER_PORT_IMG - settings.SERVER_PORT_TXT);
    const std::string address = img.HostPort();
    picture =
        NewChannel(img.tls, {.opened = nullptr,
                             .data = [this, address](std::string data) { PictureChannelData(address, data); },
                             .closed =
                                 [address, thisAttempt, this](const std::string& why, bool) {
                                     if (thisAttempt == attempt)
                                         Log::w("Picture channel " + address + " closed: " + why, 4);
                                 }});
    picture->Connect(img.host, img.port, settings.connectTimeoutSeconds);
}

// wasOpen tells a failed attempt from a lost connection. A failure moves on to the next address; a
// loss keeps SERVER_IND, so the next start tries the same server again.
void NetworkClient::Impl::TextClosed(const std::string& address, const std::string& why, bool wasOpen,
                                     int thisAttempt) {
    if (thisAttempt != attempt) return;
    if (picture) picture->Close("the text channel closed");
    if (!wasOpen) {
        Log::w("Connection to " + address + " failed: " + why, 4);
        std::lock_guard guard(lock);
        // Wraps at the end: with three entries, index 2 becomes (2 + 1) % 3 = 0.
        SERVER_IND = ListIPServers.empty() ? 0 : (SERVER_IND + 1) % int(ListIPServers.size());
        Log::w("SERVER_IND=" + std::to_string(SERVER_IND), 3);
        // The queue's own lock is taken here while lock is held. TakeLinkEvents has released the
        // queue's lock before it takes lock; nesting them the other way round there could
        // deadlock.
        events.Push(LinkEvent::ConnectFailed);
        return;
    }
    Log::w("Server " + address + " disconnected: " + why, 5);
    // Set before the event is pushed, so that the main thread finds the status already Offline
    // when it handles the loss.
    Network::ConnectionStatus = Network::NetworkStatus::Offline;
    events.Push(LinkEvent::Disconnected);
}

void NetworkClient::Impl::PictureChannelData(const std::string& address, const std::string& data) {
    Log::w("MessageReceivedImg from " + address, 5);
    const std::string header = ReceivedData::PictureHeader(data);
    if (!data.starts_with('I') || header.empty()) return;
    Log::w("   for " + header, 5);
    // Runs on the network thread and hands the picture over without storing it. Data of 50 bytes
    // or fewer is all header and gives empty bytes; substr(50) on a shorter string would throw.
    if (pictureChannelImage)
        pictureChannelImage(header, data.size() > ReceivedData::kPictureHeaderSize
                                        ? data.substr(ReceivedData::kPictureHeaderSize)
                                        : std::string());
}

void NetworkClient::SendMsg(const MessageStruct& msg) {
    const std::string text = msg.Serialize();
    Log::w("TCP SendMsg: " + text, 2);
    SendStrMsg(text);
}

void NetworkClient::SendStrMsg(const std::string& text) {
    // The text is captured by value because the caller's string may be gone when this runs, and
    // the channel is tested here because it belongs to this thread.
    asio::post(impl->network.Context(), [impl = impl.get(), text] {
        if (impl->text)
            impl->text->Send(text);
        else
            Log::w("TCP: not connected, message dropped", 3);
    });
}

void NetworkClient::ServerDisconnect() {
    asio::post(impl->network.Context(), [impl = impl.get()] {
        if (impl->text) impl->text->Close("closed by the player");
    });
}

// For a start that was refused at once; when a started attempt fails, TextClosed moves the index
// itself.
void NetworkClient::ChangeServerInd() {
    std::lock_guard guard(impl->lock);
    impl->SERVER_IND =
        impl->ListIPServers.empty() ? 0 : (impl->SERVER_IND + 1) % int(impl->ListIPServers.size());
}

std::string NetworkClient::GetCurrentServerIP() const {
    std::lock_guard guard(impl->lock);
    if (impl->SERVER_IND < 0) {
        Log::w("SERVER_IND=" + std::to_string(impl->SERVER_IND), 5);
        return "************";
    }
    // Nothing has been started yet: this is the address the first StartClient will append.
    if (impl->ListIPServers.empty()) return impl->ConfiguredAddress();
    if (impl->SERVER_IND >= int(impl->ListIPServers.size())) return "";
    return impl->ListIPServers[std::size_t(impl->SERVER_IND)];
}

std::vector<LinkEvent> NetworkClient::TakeLinkEvents() {
    std::vector<LinkEvent> events = impl->events.Take();
    for (LinkEvent e : events) {
        // An address given in the settings skips the store, so it does not replace the configured
        // one.
        if (e != LinkEvent::Connected || !impl->settings.address.empty()) continue;
        std::lock_guard guard(impl->lock);
        // The last good address is remembered (on the main thread: the settings are not shared).
        if (Config::GetString("IP") != impl->connectedAddress) Config::Set("IP", impl->connectedAddress);
    }
    return events;
}

bool NetworkClient::IsConnecting() const {
    return impl->events.Attempting();
}

std::vector<std::string> NetworkClient::ListIPServers() const {
    std::lock_guard guard(impl->lock);
    return impl->ListIPServers;
}

int NetworkClient::SERVER_IND() const {
    std::lock_guard guard(impl->lock);
    return impl->SERVER_IND;
}

ReceivedData& NetworkClient::Received() {
    return impl->received;
}

// Takes effect once the network thread runs the posted function, and f is later called on that
// thread.
void NetworkClient::OnPictureChannelImage(std::function<void(const std::string&, const std::string&)> f) {
    asio::post(impl->network.Context(),
               [impl = impl.get(), f = std::move(f)] { impl->pictureChannelImage = f; });
}

} // namespace kerno
