/*
 * Answers log-ins with account numbers, seats sessions at tables of four and copies each table
 * message to the occupied seats. A frame goes through OnFrame, which checks the log-in and hands
 * it to logIn, seat or relay. The relay's lock guards people and tables, and each table's own lock
 * guards its seats; where both are held, the relay's is taken first. Messages are sent after the
 * locks are released.
 */
#include "tools/load/tables/TableRelay.h"

#include "base/Log.h"
#include "protocol/Consts.h"
#include "protocol/Json.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerData.h"
#include "protocol/Scrambling.h"

namespace kerno {

namespace {

bool IsTableMessage(const std::string& code) {
    return code == Consts::EV_ROOM_MSG_CHAT || code == Consts::EV_ROOM_MSG_EMOJ ||
           code == Consts::EV_ROOM_MSG_TXT;
}

// A person's text loses the protocol's separators.
std::string Clean(const std::string& text) {
    // Works on bytes: "mv1;2#" becomes "mv12". The unsigned comparison keeps UTF-8 bytes above
    // 0x7F, which would be negative in a signed char.
    std::string clean;
    for (char c : text)
        if (c != ';' && c != '#' && static_cast<unsigned char>(c) >= 0x20) clean += c;
    if (clean.size() > 200) clean.resize(200);
    return clean;
}

} // namespace

void TableRelay::OnOpen(const SessionInfo& session) {
    std::lock_guard guard(lock);
    // Account 0 means not logged in yet.
    people[session.id] = Person{};
}

void TableRelay::OnFrame(SessionId session, std::string data) {
    MessageStruct m;
    if (!m.DeSerialize(data)) return;
    const std::string& code = m.CodeMsg;
    // Handled before the account check below, which would refuse it.
    if (code == Consts::EV_PROFILE_PLAYER_ASK_LOGIN || code == Consts::EV_PROFILE_PLAYER_ASK_CREATE)
        return logIn(session, m);
    std::shared_ptr<Table> table;
    int accountId = 0;
    {
        // Held only for the lookup: seat and relay lock the same mutex, which is not recursive.
        std::lock_guard guard(lock);
        const auto found = people.find(session);
        if (found == people.end() || found->second.accountId == 0) {
            Log::w("session " + std::to_string(session) + ": \"" + code + "\" before its log-in refused", 4);
            return;
        }
        accountId = found->second.accountId;
        if (code == Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM) {
            table = std::make_shared<Table>();
            table->id = ++nextTable;
            tables[table->id] = table;
        } else if (code == Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM) {
            const auto wanted = tables.find(m.i2);
            if (wanted == tables.end()) {
                Log::w("session " + std::to_string(session) + ": join of room " + std::to_string(m.i2) +
                           " refused: no such room",
                       5);
                return;
            }
            table = wanted->second;
        }
    }
    // A creator gets seat 1 of the new table, a joiner the seat asked for in i3.
    if (table) return seat(session, table, code == Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM ? 1 : m.i3);
    if (m.Dest == "R" && IsTableMessage(code)) {
        // The client recognises its own echo by this number.
        m.PlayerSender = accountId;
        relay(session, m);
    }
}

void TableRelay::logIn(SessionId session, const MessageStruct& m) {
    PlayerData profile;
    // A log-in carries the nickname in plain s1, a sign-up inside the scrambled profile in x.
    profile.NickName = m.CodeMsg == Consts::EV_PROFILE_PLAYER_ASK_LOGIN
                           ? m.s1
                           : Json::JsonToPlayerData(Scrambling::XorDecrypt(m.x)).NickName;
    {
        std::lock_guard guard(lock);
        const auto found = people.find(session);
        if (found == people.end()) return;
        // Logging in again on the same connection keeps the first number.
        if (found->second.accountId == 0) found->second.accountId = ++nextAccount;
        profile.Id = found->second.accountId;
    }
    outbox.LoggedIn(session);
    MessageStruct answer;
    answer.Dest = "F";
    answer.CodeMsg = Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN;
    answer.x = Scrambling::XorEncrypt(Json::PlayerDataToJson(profile));
    outbox.Send(session, answer.Serialize());
}

void TableRelay::seat(SessionId session, std::shared_ptr<Table> table, int seatNumber) {
    const std::string who = "session " + std::to_string(session) + ": seat " + std::to_string(seatNumber) +
                            " of room " + std::to_string(table->id);
    if (seatNumber < 1 || seatNumber > 4) {
        Log::w(who + " refused: no such seat", 5);
        return;
    }
    {
        std::lock_guard guard(lock);
        Person& person = people[session];
        if (person.table) {
            Log::w(who + " refused: already seated", 5);
            return;
        }
        // The relay's lock, then the table's, as in leave; the opposite order elsewhere could
        // deadlock. Holding both keeps the seat and the person's table in step.
        std::lock_guard tableGuard(table->lock);
        // Seats are numbered 1 to 4 but stored at 0 to 3.
        if (table->seats[seatNumber - 1] != 0) {
            Log::w(who + " refused: taken", 5);
            return;
        }
        table->seats[seatNumber - 1] = session;
        person.table = table;
    }
    MessageStruct joined;
    joined.Dest = "L";
    joined.CodeMsg = Consts::EV_LOBY_ROOM_JOINED;
    joined.i1 = table->id;
    joined.i2 = seatNumber;
    outbox.Send(session, joined.Serialize());
}

void TableRelay::relay(SessionId session, const MessageStruct& m) {
    std::shared_ptr<Table> table;
    {
        std::lock_guard guard(lock);
        if (const auto found = people.find(session); found != people.end()) table = found->second.table;
    }
    if (!table) {
        Log::w("session " + std::to_string(session) + ": \"" + m.CodeMsg + "\" outside a room refused", 4);
        return;
    }
    // Built afresh, so only the fields copied here reach the other seats; a new field needs its
    // own line.
    MessageStruct out;
    out.RoomId = table->id;
    out.Dest = "R";
    out.CodeMsg = m.CodeMsg;
    out.PlayerSender = m.PlayerSender;
    out.PlayerTarget = m.PlayerTarget;
    out.i1 = m.i1;
    out.s1 = Clean(m.s1);
    const std::string text = out.Serialize();
    std::array<SessionId, 4> seats;
    {
        // The seats are copied so that sending does not hold up the table. Somebody who leaves in
        // between may still be sent to.
        std::lock_guard guard(table->lock);
        seats = table->seats;
    }
    for (SessionId seated : seats)
        if (seated != 0) outbox.Send(seated, text);
    // Counts moves, not copies: one move to four seats adds 1.
    ++relayed;
}

void TableRelay::OnClose(SessionId session) {
    std::lock_guard guard(lock);
    const auto found = people.find(session);
    if (found == people.end()) return;
    leave(found->second, session);
    people.erase(found);
}

// Called under the lock.
void TableRelay::leave(Person& person, SessionId session) {
    if (!person.table) return;
    bool empty = true;
    {
        std::lock_guard tableGuard(person.table->lock);
        // One pass frees the leaver's seat and finds out whether anybody is left.
        for (SessionId& seated : person.table->seats) {
            if (seated == session) seated = 0;
            empty = empty && seated == 0;
        }
    }
    // Comes before the reset, which drops the pointer the id is read through.
    if (empty) tables.erase(person.table->id);
    person.table.reset();
}

void TableRelay::Tick() {
    std::vector<std::shared_ptr<Table>> all;
    {
        // Only the pointers are gathered under this lock, so log-ins and joins need not wait for
        // the steps. A table dropped meanwhile stays alive through its copy.
        std::lock_guard guard(lock);
        all.reserve(tables.size());
        for (auto& entry : tables) all.push_back(entry.second);
    }
    for (auto& table : all) {
        std::lock_guard guard(table->lock);
        // The step is just a count under the table's lock, so it competes with the relaying of
        // that table's moves.
        ++steps;
    }
}

std::size_t TableRelay::TableCount() {
    std::lock_guard guard(lock);
    return tables.size();
}

} // namespace kerno
