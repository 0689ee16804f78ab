#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kerno {

// A loopback TCP relay in front of a server port: what a client connects to here goes through to
// the server until `Cut` breaks every open connection at once, as a lost network would. New
// connections are relayed again afterwards.
class CuttableProxy {
public:
    explicit CuttableProxy(std::uint16_t target) : target(target) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(0);
        socklen_t size = sizeof a;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 8) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return;
        port = ntohs(a.sin_port);
        accepting = std::thread([this] { Accept(); });
    }
    ~CuttableProxy() {
        stopping = true;
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        if (accepting.joinable()) accepting.join();
        Cut();
        for (std::thread& t : pumps) t.join();
        for (int fd : everyOpened) ::close(fd);
    }
    CuttableProxy(const CuttableProxy&) = delete;
    CuttableProxy& operator=(const CuttableProxy&) = delete;

    // Breaks every relayed connection (both ends see it close); returns how many there were.
    int Cut() {
        std::lock_guard guard(lock);
        for (int fd : open) ::shutdown(fd, SHUT_RDWR);
        const int pairs = int(open.size() / 2);
        open.clear();
        return pairs;
    }

    std::uint16_t port = 0;

private:
    static sockaddr_in Loopback(std::uint16_t p) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(p);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    void Accept() {
        for (;;) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0 || stopping) {
                if (client >= 0) ::close(client);
                return;
            }
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = Loopback(target);
            if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            std::lock_guard guard(lock);
            open.insert(open.end(), {client, server});
            everyOpened.insert(everyOpened.end(), {client, server});
            pumps.emplace_back([client, server] { Pump(client, server); });
            pumps.emplace_back([client, server] { Pump(server, client); });
        }
    }
    // Copies one direction until either end closes, then ends both (the sockets are closed at the end).
    static void Pump(int from, int to) {
        char buffer[16384];
        for (ssize_t n; (n = ::read(from, buffer, sizeof buffer)) > 0;)
            if (::send(to, buffer, std::size_t(n), MSG_NOSIGNAL) != n) break;
        ::shutdown(to, SHUT_RDWR);
        ::shutdown(from, SHUT_RDWR);
    }

    std::uint16_t target;
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    std::vector<int> open, everyOpened;
    std::thread accepting;
    std::vector<std::thread> pumps;
};

} // namespace kerno
