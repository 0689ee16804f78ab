/*
 * Finds open connections by session id and hands the application's calls on to them. Add and
 * Remove keep two maps in step under the exclusive lock, the sessions and the number of them per
 * address. The Outbox methods look a connection up under the shared lock and call it after the
 * lock is released. To shut down, CloseAll asks each connection to close, and WaitUntilEmpty waits
 * until Remove has taken out the last one.
 */
#include "gameserver/SessionRegistry.h"

#include "gameserver/Connection.h"

#include <vector>

namespace kerno {

void SessionRegistry::Add(std::shared_ptr<Connection> connection) {
    std::lock_guard guard(lock);
    // Read before the move below leaves the pointer empty.
    const SessionId id = connection->Info().id;
    perAddress[connection->Info().address]++;
    sessions.emplace(id, std::move(connection));
}

void SessionRegistry::Remove(SessionId session) {
    // Must stay declared before the guard: locals are destroyed in reverse order, so the lock is
    // released first and then this reference to the connection.
    std::shared_ptr<Connection> removed; // released outside the lock
    std::lock_guard guard(lock);
    auto it = sessions.find(session);
    if (it == sessions.end()) return;
    removed = std::move(it->second);
    sessions.erase(it);
    if (auto from = perAddress.find(removed->Info().address); from != perAddress.end() && --from->second == 0)
        perAddress.erase(from);
    if (sessions.empty()) emptied.notify_all();
}

std::size_t SessionRegistry::Size() const {
    std::shared_lock guard(lock);
    return sessions.size();
}

std::size_t SessionRegistry::CountFrom(const std::string& address) const {
    std::shared_lock guard(lock);
    auto it = perAddress.find(address);
    return it == perAddress.end() ? 0 : it->second;
}

void SessionRegistry::CloseAll(std::string_view reason) {
    // Closing works on a copy of the list, so a Close that leads to Remove neither deadlocks on
    // the lock nor changes the map under the loop.
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::shared_lock guard(lock);
        for (const auto& entry : sessions) open.push_back(entry.second);
    }
    for (const auto& connection : open) connection->Close(std::string(reason));
}

bool SessionRegistry::WaitUntilEmpty(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock);
    // The predicate is checked before waiting and after each wake-up, so an already empty registry
    // returns true at once.
    return emptied.wait_for(guard, timeout, [this] { return sessions.empty(); });
}

// The returned pointer shares ownership, so the connection stays alive for the caller even if
// Remove runs meanwhile.
std::shared_ptr<Connection> SessionRegistry::find(SessionId session) const {
    std::shared_lock guard(lock);
    auto it = sessions.find(session);
    return it == sessions.end() ? nullptr : it->second;
}

bool SessionRegistry::Send(SessionId session, std::string data) {
    auto connection = find(session);
    return connection && connection->Send(std::move(data));
}

void SessionRegistry::Close(SessionId session, std::string_view reason) {
    if (auto connection = find(session)) connection->Close(std::string(reason));
}

void SessionRegistry::LoggedIn(SessionId session) {
    if (auto connection = find(session)) connection->LoggedIn();
}

bool SessionRegistry::Post(SessionId session, std::function<void()> work) {
    auto connection = find(session);
    return connection && connection->Post(std::move(work));
}

} // namespace kerno
