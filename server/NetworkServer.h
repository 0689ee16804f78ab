#pragma once

#include <string>

namespace kerno {

// The game server's transport towards its players. The client's one sends nothing.
class NetworkServer {
public:
    virtual ~NetworkServer() = default;
    virtual std::string NetworkTCP_start() { return {}; }
    virtual void SendStrMsg(const std::string& ip, const std::string& text) {
        (void)ip;
        (void)text;
    }
};

} // namespace kerno
