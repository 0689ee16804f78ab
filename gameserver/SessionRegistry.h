#pragma once

#include "gameserver/SessionHandler.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kerno {

class Connection;

// The open sessions by handle: the Outbox the application sends through. Thread-safe.
class SessionRegistry : public Outbox {
public:
    SessionId NextId() { return next++; }
    void Add(std::shared_ptr<Connection> connection);
    void Remove(SessionId session);
    std::size_t Size() const;
    // Open sessions from one peer address.
    std::size_t CountFrom(const std::string& address) const;
    // Closes every session once its queue has gone out.
    void CloseAll(std::string_view reason);
    // False when sessions are still open after `timeout`.
    bool WaitUntilEmpty(std::chrono::milliseconds timeout);

    bool Send(SessionId session, std::string data) override;
    void Close(SessionId session, std::string_view reason) override;
    void LoggedIn(SessionId session) override;
    bool Post(SessionId session, std::function<void()> work) override;

private:
    std::shared_ptr<Connection> find(SessionId session) const;

    std::atomic<SessionId> next{1};
    mutable std::shared_mutex lock; // shared by the many look-ups of Send
    std::condition_variable_any emptied;
    std::unordered_map<SessionId, std::shared_ptr<Connection>> sessions;
    std::unordered_map<std::string, std::size_t> perAddress;
};

} // namespace kerno
