#pragma once

#include "gameserver/SessionHandler.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kerno {

class MessageStruct;

// The application of kerno-load-tables: the game server's transport with tables of four seats doing
// the side-by-side run's work and nothing else. A log-in is answered with an account number for the
// connection (no password is kept or checked: the program listens on loopback only), "LCACR" and
// "LCAJR" seat the session, and a table message ("RME", "RMC", "RMT") is relayed to the four seats
// with the sender's identity taken from the connection.
class TableRelay : public SessionHandler {
public:
    explicit TableRelay(Outbox& outbox) : outbox(outbox) {}

    void OnOpen(const SessionInfo& session) override;
    void OnFrame(SessionId session, std::string data) override;
    void OnClose(SessionId session) override;

    // Every table's step, as a room is stepped by its clock (called by the tick).
    void Tick();
    std::size_t TableCount();
    long Relayed() const { return relayed; }

private:
    struct Table {
        std::mutex lock;
        int id = 0;
        std::array<SessionId, 4> seats{}; // 0: free
    };
    struct Person {
        int accountId = 0;
        std::shared_ptr<Table> table;
    };

    void logIn(SessionId session, const MessageStruct& m);
    void seat(SessionId session, std::shared_ptr<Table> table, int seatNumber);
    void relay(SessionId session, const MessageStruct& m);
    void leave(Person& person, SessionId session);

    Outbox& outbox;
    std::mutex lock; // people and tables
    std::unordered_map<SessionId, Person> people;
    std::unordered_map<int, std::shared_ptr<Table>> tables;
    int nextAccount = 0;
    int nextTable = 0;
    std::atomic<long> relayed{0};
    std::atomic<long> steps{0};
};

} // namespace kerno
