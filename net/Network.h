#pragma once

#include "net/Transport.h"
#include "protocol/MessageStruct.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// The one way out for every message: to the local room in single mode, else to the transport in
// use. Owns the queue of received message texts (shared with the transports' threads), the
// connection status and the scrambling of the password and the stored profile.
class Network {
public:
    enum class NetworkStatus : int {
        Offline = 0,
        Connected = 1,
        GameToUpdate = 2,
        ConnectedAuthentificated = 3
    };

    static constexpr int NETWORK_TCP = 5;
    static constexpr int NETWORK_WEBSOCKET = 6;
    static inline int NETWORK_TYPE = NETWORK_TCP;

    // Written by the transports' threads as connections open and drop.
    static inline std::atomic<NetworkStatus> ConnectionStatus = NetworkStatus::Offline;
    static inline bool isServerReady = false;
    // Hosting-mode flags: nothing sets them, the table reads them.
    static inline bool isNetworkHost = false;
    static inline bool isNetworkClient = false;
    static inline bool isRoomJoined = false;
    static inline bool isLocalServer = false;

    // Reads the settings: the scrambling key from KERNO_CRYPT_KEY, else the configuration key "CryptKey".
    static void Init();

    // The local room's entrance, registered by the game table while it exists (SrvRoom::ReceiveFrom).
    using LocalRoomHandler = std::function<void(const MessageStruct&)>;
    static void SetLocalRoom(LocalRoomHandler handler);
    // Plugs a client in for a transport number (NETWORK_TCP, NETWORK_WEBSOCKET); nullptr unplugs it.
    static void SetTransport(int type, std::shared_ptr<Transport> transport);
    // Called after the TCP client started normally (hook for whoever schedules reconnections).
    static inline std::function<void()> onClientStarted;

    static void SendMsg(const MessageStruct& msg);
    // A message already in text form, with its routing letter.
    static void SendStrMsg(const std::string& text, std::string_view dest);
    // Single mode and a letter of the room or the table ("S", "R", "P").
    static bool isLocalNetworkServer(std::string_view dest);

    // The player's own picture, through the transport in use.
    static void SendBytes(const std::string& type, const std::string& filename,
                          const std::string& imageBytes);
    // The address of the transport in use ("" without one), as the main menu shows it.
    static std::string GetCurrentServerIP();

    static void ConnectServer();
    static void DisConnectServer(bool flag_send_to_server);
    static bool isConnected() { return ConnectionStatus.load() > NetworkStatus::Offline; }
    // The transport in use is trying to connect (started, neither connected nor failed yet).
    static bool isConnecting();
    static void StartClient() {}

    // Received message texts in arrival order; every operation takes the queue's lock.
    static void AddReceivedMessage(std::string text);
    static std::size_t ReceivedMessageCount();
    static std::vector<std::string> ReceivedMessages();
    // Removes and returns the head, or nothing when the queue is empty.
    static std::optional<std::string> TakeReceivedMessage();
    // Removes entry index (0 = head) of the queue; only the main thread removes, so an index read
    // from ReceivedMessages stays valid while the transports append.
    static bool RemoveReceivedMessage(std::size_t index);
    static void ClearReceivedMessages();

    // "[{723" + Base64(UTF-8(UTF-16 code units xor key)) + "}]"; a scrambled text is returned unchanged.
    static std::string XorEncrypt(std::string_view text);
    // The reverse; a text without both markers is returned unchanged, broken Base64 gives "" (logged).
    static std::string XorDecrypt(std::string_view text);

    // Some interface other than loopback has a gateway.
    static bool IsInternetAvailable();
    // The first IPv4 gateway of an interface that is up, dotted; "" when there is none.
    static std::string GetGlobalIP();

private:
    static Transport* CurrentTransport();

    static inline std::mutex receivedLock;
    static inline std::deque<std::string> listReceivedMessage;
    static inline LocalRoomHandler localRoom;
    static inline std::map<int, std::shared_ptr<Transport>> transports;
};

} // namespace kerno
