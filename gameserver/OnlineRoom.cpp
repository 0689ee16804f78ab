/*
 * Runs one game room on a strand, so that the game state, the seat links and the timer are touched
 * by one handler at a time. Public calls such as `Join`, `Leave` and `Receive` hand their work to
 * that strand, and a self-renewing timer moves the game on between messages. Texts the room
 * produces go through the seat links to the sessions, and game starts and hand ends also go to the
 * accounts. The lobby works from other threads and sees only the published listing and the seat
 * claims, both under `listingLock`.
 */
#include "gameserver/OnlineRoom.h"

#include "base/Log.h"
#include "gameserver/PersonText.h"
#include "gameserver/ServerMessages.h"
#include "gameserver/ServerMetrics.h"
#include "protocol/Consts.h"
#include "protocol/SortedScore.h"
#include "protocol/TextFields.h"

#include <algorithm>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <sodium.h>

namespace kerno {

namespace {

void logRefused(int roomId, int accountId, std::string_view what) {
    Log::w("room " + std::to_string(roomId) + ": refused from account " + std::to_string(accountId) + ": " +
               std::string(what),
           5);
}

// Filled by libsodium's random generator, so the deals of a room cannot be foretold from its id or
// its opening time.
std::uint64_t secureSeed() {
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed;
}

RoomSettings roomSettings(GameType game, const AppSettings& settings, std::uint64_t seed) {
    RoomSettings s = RoomSettings::Online(game);
    s.SeatHoldSeconds = static_cast<float>(settings.seatHoldSeconds);
    s.StartWaitLimit = static_cast<float>(settings.startWaitSeconds);
    s.PauseLimit = static_cast<float>(settings.pauseLimitSeconds);
    s.ResendInterval = static_cast<float>(settings.resendInterval);
    // The interval is the inverse of the rate: a `chatRate` of 2 gives 0.5.
    s.ChatInterval = static_cast<float>(1 / settings.chatRate);
    s.seed = seed;
    return s;
}

} // namespace

// The settings of `room` take `seed`, so `seed` must be declared before `room` in the class:
// members are initialised in order of declaration, not in the order written here.
OnlineRoom::OnlineRoom(boost::asio::io_context& io, int roomId, GameType game, const AppSettings& settings,
                       Outbox& outbox, Accounts& accounts, ServerMetrics* metrics)
    : strand(boost::asio::make_strand(io)), timer(strand), roomId(roomId), settings(settings), outbox(outbox),
      accounts(accounts), metrics(metrics), seed(secureSeed()), room(roomSettings(game, settings, seed)) {
    room.room_id = roomId;
    for (int s = 1; s <= 4; ++s) {
        PlayerData& robot = room.Players[s - 1];
        robot.PlayerAvatarType = "Robot";
        robot.PlayerAvatarFileName = "MR00" + std::to_string(s) + ".jpg";
        robot.IP_port.clear();
    }
    publish(); // the lobby may list and claim the room before its strand first runs
}

// Must be called once the room is owned by a `shared_ptr`, as `shared_from_this` does not work in
// the constructor. The two delivery callbacks capture plain `this`: they are stored inside the
// member `room`, and a shared pointer there would keep the room alive for good.
void OnlineRoom::Open() {
    room.SetSeatDelivery(
        [this](int seat, int, const std::string& text, const std::string&) { deliverToSeat(seat, text); });
    room.SetRecordDelivery([this](const std::string& text, const std::string&) {
        MessageStruct m;
        if (m.DeSerialize(text)) record(m);
    });
    boost::asio::post(strand, [self = shared_from_this()] {
        self->publish();
        self->schedule();
    });
}

void OnlineRoom::Join(Person person, int seat, Seated done) {
    boost::asio::post(strand, [self = shared_from_this(), person = std::move(person), seat,
                               done = std::move(done)] { self->seat(person, seat, false, done); });
}

void OnlineRoom::Return(Person person, Seated done) {
    boost::asio::post(
        strand, [self = shared_from_this(), person = std::move(person), done = std::move(done)] {
            // If his seat is still tied to another session, that session is taken off first, which
            // turns the seat into a held one he can take back. A repeated return from the same
            // session skips this step and is answered with false below.
            int s = self->room.SeatOf(person.accountId);
            if (s != 0 && self->room.isPersonAt(s) && self->seats[s - 1].session != person.session)
                self->leave(person.accountId, 0);
            // Looked up again because `leave` has changed the seating.
            s = self->room.SeatOf(person.accountId);
            if (s == 0 || self->room.isPersonAt(s)) {
                done(false);
                return;
            }
            self->seat(person, s, true, done);
        });
}

void OnlineRoom::Leave(int accountId, SessionId session) {
    boost::asio::post(strand,
                      [self = shared_from_this(), accountId, session] { self->leave(accountId, session); });
}

// Session 0 means whichever session sits there. Any other value must match the seat's link, so a
// late leave from an old session cannot unseat a person who has come back with a new one.
void OnlineRoom::leave(int accountId, SessionId session) {
    const int s = room.SeatOf(accountId);
    if (s == 0 || !room.isPersonAt(s) || (session != 0 && seats[s - 1].session != session)) return;
    // Cleared before `room.Leave`, so nothing the room sends while he leaves goes to his session.
    seats[s - 1] = SeatLink{};
    room.Leave(accountId);
    Log::w("room " + std::to_string(roomId) + ": account " + std::to_string(accountId) + " left seat " +
               std::to_string(s) + ", held for him",
           3);
    publish();
}

void OnlineRoom::SetAway(int accountId, bool away) {
    boost::asio::post(strand, [self = shared_from_this(), accountId, away] {
        const int s = self->room.SeatOf(accountId);
        if (s == 0 || !self->room.isPersonAt(s) || self->seats[s - 1].away == away) return;
        self->seats[s - 1].away = away;
        // Robot play on while he is away, off again when he is back.
        if (self->room.isPlayerActive[s - 1] != away) return;
        MessageStruct toggle;
        toggle.Dest = "S";
        toggle.CodeMsg = Consts::EV_PLAYER_AUTO;
        toggle.PlayerSender = accountId;
        toggle.i1 = accountId;
        self->room.ReceiveFrom(s, toggle);
    });
}

void OnlineRoom::Receive(int accountId, MessageStruct message) {
    // Run at once when the caller's thread runs the rooms and the room is free: the move goes out to
    // the seats without a hand-off to another thread.
    boost::asio::dispatch(
        strand, [self = shared_from_this(), accountId, message = std::move(message)]() mutable {
            const int s = self->room.SeatOf(accountId);
            if (s == 0 || !self->room.isPersonAt(s)) {
                logRefused(self->roomId, accountId, "not seated here, " + message.CodeMsg + " dropped");
                return;
            }
            // The room is the one he sits at, whatever the message says; its clock is brought up to now,
            // so that the time since his last message is the real one.
            message.RoomId = self->roomId;
            self->advance();
            if (message.Dest == "R")
                self->receiveChat(s, message);
            else if (message.Dest == "S")
                self->room.ReceiveFrom(s, message);
            else
                logRefused(self->roomId, accountId, "destination \"" + message.Dest + "\" is not the room's");
            // The message may have brought the next step nearer, so the timer is set again.
            self->schedule();
        });
}

// Lays the open claims over the last published listing. With seat 1 taken and seat 2 claimed, it
// reports 2 people and 3 as the lowest free seat. The text records are not changed by claims.
OnlineRoom::Listing OnlineRoom::GetListing() const {
    std::lock_guard guard(listingLock);
    Listing shown = listing;
    shown.lowestFreeSeat = 0;
    for (int s = 1; s <= 4; ++s) {
        if (claimed[s - 1] && !shown.takenAt[s - 1]) ++shown.people;
        if (!claimed[s - 1] && !shown.takenAt[s - 1] && shown.lowestFreeSeat == 0) shown.lowestFreeSeat = s;
    }
    shown.hasFreeSeat = shown.lowestFreeSeat != 0 && !shown.closed;
    return shown;
}

// Returns 0 when the room is closed or full. Test and mark happen under one lock, so two callers
// cannot get the same seat. The claim ends in `publish` once a person sits there, or in `seat`
// when he is refused.
int OnlineRoom::ClaimFreeSeat() {
    std::lock_guard guard(listingLock);
    if (listing.closed) return 0;
    for (int s = 1; s <= 4; ++s)
        if (!claimed[s - 1] && !listing.takenAt[s - 1]) {
            claimed[s - 1] = true;
            return s;
        }
    return 0;
}

void OnlineRoom::receiveChat(int s, MessageStruct& m) {
    const int id = m.PlayerSender;
    const std::string& code = m.CodeMsg;
    if (code != Consts::EV_ROOM_MSG_TXT && code != Consts::EV_ROOM_MSG_EMOJ &&
        code != Consts::EV_ROOM_MSG_CHAT) {
        logRefused(roomId, id, "\"" + code + "\" may not be relayed");
        return;
    }
    // The limiter exists only on a seat someone has taken, which `Receive` has checked. Messages
    // with a code refused above do not use up the rate.
    if (!seats[s - 1].chat->Allow(std::chrono::steady_clock::now())) {
        logRefused(roomId, id, code + " over the chat rate");
        return;
    }
    // Only what the three messages carry travels on, a person's text cleaned of every separator.
    MessageStruct relayed;
    relayed.Dest = "S";
    relayed.CodeMsg = code;
    relayed.PlayerSender = id;
    relayed.PlayerTarget = m.PlayerTarget;
    const bool chat = code == Consts::EV_ROOM_MSG_CHAT;
    // A chat text travels with `i1` set to 0, while the other two kinds keep `i1` and lose their
    // text.
    relayed.i1 = chat ? 0 : m.i1;
    relayed.s1 = chat ? PersonText::Clean(m.s1, settings.chatMaxBytes) : "";
    room.ReceiveFrom(s, relayed);
}

// Shared by `Join` and `Return`, and runs on the strand. `done` is called exactly once, with true
// only after the join messages have been handed to the outboxes.
void OnlineRoom::seat(const Person& person, int s, bool returning, const Seated& done) {
    PlayerData profile = person.profile;
    profile.Id = person.accountId;
    profile.Password.clear();
    profile.IP_port.clear();
    const bool refused = closed || room.Join(s, profile) == SrvRoom::Seating::Refused;
    if (refused) {
        {
            std::lock_guard guard(listingLock);
            // The claim is given back here, since `publish` only ends claims of seats where a
            // person sits; otherwise the seat would stay blocked for the lobby.
            claimed[s - 1] = false;
        }
        logRefused(roomId, person.accountId, "seat " + std::to_string(s) + " is not free");
        done(false);
        return;
    }
    SeatLink& link = seats[s - 1];
    // Starts from an empty link so that the away mark and chat allowance of an earlier occupant do
    // not carry over.
    link = SeatLink{};
    link.session = person.session;
    link.outbox = person.outbox ? person.outbox : &outbox;
    link.chat.emplace(settings.chatRate, settings.chatBurst);
    emptyFor = 0;
    Log::w("room " + std::to_string(roomId) + ": account " + std::to_string(person.accountId) +
               (returning ? " back on seat " : " sits at seat ") + std::to_string(s),
           3);
    publish();
    const bool running = room.isReady && room.isGameStarted;
    // Read after `publish`, so the record already contains the person just seated.
    const std::string record = GetListing().seatedRecord;
    sendTo(link, ServerMessages::RoomJoined(roomId, running, room.MasterId, record));
    // Before the start the others' tables are seated afresh; a running game told them with "PDC".
    if (!running)
        for (int k = 1; k <= 4; ++k)
            if (k != s)
                sendTo(seats[k - 1], ServerMessages::RoomJoined(roomId, false, room.MasterId, record));
    done(true);
}

void OnlineRoom::deliverToSeat(int s, const std::string& text) {
    if (s >= 1 && s <= 4) sendTo(seats[s - 1], text);
}

// Session 0 marks a seat with nobody connected, such as a robot's, and its text is dropped. This
// is why callers may loop over the seats without checking who sits there.
void OnlineRoom::sendTo(const SeatLink& link, std::string text) {
    if (link.session != 0) link.outbox->Send(link.session, std::move(text));
}

void OnlineRoom::record(const MessageStruct& m) {
    if (m.CodeMsg == Consts::EV_NEW_GAME) {
        std::array<int, 4> ids{};
        for (int s = 1; s <= 4; ++s) ids[s - 1] = room.getPlayerId(s);
        gameId = accounts.RecordGameStart(roomId, room.Game().Number(), ids);
    } else if (m.CodeMsg == Consts::EV_HAND_END) {
        recordHandEnd(m);
    }
}

void OnlineRoom::recordHandEnd(const MessageStruct& m) {
    // A negative id means no game is being recorded. It is set back to -1 after the final hand, so
    // further hand ends write nothing until a new game starts.
    if (gameId < 0) return;
    std::array<int, 4> totals{};
    for (int s = 1; s <= 4; ++s) totals[s - 1] = room.GetPlayerScore(s);
    // Every deal of the room follows from its seed and the moves made.
    accounts.RecordHandEnd(gameId, m.handNo, seed, totals);
    // Only the hand that ends the game goes on to the ranking and the final record.
    if (m.s2 != "O") return;
    std::array<GameRecord::Seat, 4> final{};
    for (int s = 1; s <= 4; ++s) final[s - 1] = {room.getPlayerId(s), room.GetPlayerScore(s), 0};
    const auto ranking = TextFields::Split(m.s1, '*');
    // The place in the list gives the rank, so the first entry gets 1. An unreadable entry is
    // skipped but still uses up its place, and a seat missing from the list keeps rank 0.
    for (std::size_t r = 0; r < ranking.size(); ++r) {
        SortedScore entry;
        if (!entry.DeSerialize(ranking[r])) continue;
        for (auto& seat : final)
            if (seat.playerId == entry.player_id) seat.rank = static_cast<int>(r) + 1;
    }
    accounts.RecordGameEnd(gameId, final, m.i2 > 0 ? m.i2 : 0);
    gameId = -1;
}

void OnlineRoom::schedule() {
    if (closed) return;
    // The wait is in room time, kept between 1 ms and half a second, and the time scale turns it
    // into real time: 0.5 at a scale of 10 is 0.05 seconds. The lower bound keeps a step that is
    // already due from spinning the timer.
    const double wait = std::clamp(static_cast<double>(room.TimeToNextStep()), 0.001, 0.5);
    const auto due =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(wait / settings.roomTimeScale));
    // A message may bring the next step forward, never push it back: a steady stream of messages
    // would otherwise keep the room's clock from ever moving.
    if (stepPending && timer.expiry() <= due) return;
    // Moving the expiry cancels a wait still pending. Its handler then gets an error and returns
    // without touching `stepPending`, which now belongs to the new wait.
    timer.expires_at(due);
    stepPending = true;
    // The handler owns a shared pointer, so an open room stays alive through its own timer. Once
    // closed, `schedule` arms nothing more and that reference ends.
    timer.async_wait(
        boost::asio::bind_executor(strand, [self = shared_from_this()](boost::system::error_code ec) {
            if (ec) return;
            self->stepPending = false;
            self->tick();
        }));
}

void OnlineRoom::tick() {
    // Measured before `schedule` moves the expiry, which still holds the time this step was due.
    const std::chrono::duration<double, std::milli> late = std::chrono::steady_clock::now() - timer.expiry();
    if (late.count() > worstLatenessMs) worstLatenessMs = late.count();
    advance();
    schedule();
}

void OnlineRoom::advance() {
    if (closed) return;
    // Room time is the time between steps; a step's own work is not counted against a waiting person.
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - lastTick).count() *
        settings.roomTimeScale;
    // Counts room time with no person seated, and starts again at 0 as soon as one is. The room
    // closes only after a seat's hold plus the extra wait: with 60 and 30 seconds, after 90
    // seconds empty.
    emptyFor = nobodyLeft() ? emptyFor + elapsed : 0;
    if (emptyFor >= settings.seatHoldSeconds + settings.emptyRoomSeconds) {
        Log::w("room " + std::to_string(roomId) + ": closed, nobody left", 3);
        closed = true;
        // Publishes the closed state, on which the lobby stops finding the room and drops it from
        // its map.
        publish();
        return;
    }
    const auto stepStart = std::chrono::steady_clock::now();
    room.DoEvents(static_cast<float>(elapsed));
    if (holdEnded()) publish(); // the seat is the robots' now, and free in the lobby's list
    // Taken after the step, which is what leaves the step's own work out of the next elapsed time.
    lastTick = std::chrono::steady_clock::now();
    if (metrics) metrics->ObserveRoomStep(std::chrono::duration<double>(lastTick - stepStart).count());
    reportState();
}

// Compares the last listing with the room: a seat listed as taken without a person was a held one,
// and if the room no longer holds it, the listing is out of date.
bool OnlineRoom::holdEnded() {
    std::lock_guard guard(listingLock);
    for (int s = 1; s <= 4; ++s)
        if (listing.takenAt[s - 1] && !listing.personAt[s - 1] && !room.isHeld(s)) return true;
    return false;
}

bool OnlineRoom::nobodyLeft() {
    for (int s = 1; s <= 4; ++s)
        if (room.isPersonAt(s)) return false;
    return true;
}

// Must run on the strand after each change of seating or closing, since the lobby sees nothing
// else. The listing is built before the lock is taken, so readers wait only for the move.
void OnlineRoom::publish() {
    int people = 0, lowestFree = 0;
    std::array<int, 4> scores{};
    std::array<bool, 4> personAt{}, takenAt{};
    std::array<int, 4> accountAt{};
    // A held seat is listed as its person's, not as the robot playing it meanwhile.
    std::array<PlayerData, 4> shown = room.Players;
    for (int s = 1; s <= 4; ++s) {
        const std::optional<PlayerData> held = room.HeldPerson(s);
        personAt[s - 1] = room.isPersonAt(s);
        // A held seat counts as taken and adds to the people, so it is not offered to anyone else;
        // a free seat has account 0.
        takenAt[s - 1] = personAt[s - 1] || held;
        accountAt[s - 1] = personAt[s - 1] ? room.getPlayerId(s) : held ? held->Id : 0;
        if (held) shown[s - 1] = *held;
        if (takenAt[s - 1])
            ++people;
        else if (lowestFree == 0)
            lowestFree = s;
        scores[s - 1] = room.GetPlayerScore(s);
    }
    // The values are given by position and must keep the order of the fields in `Listing`. The
    // first record is built from the held persons, the second from the players now at the table,
    // robots included.
    Listing next{roomId,
                 room.Game().Number(),
                 lowestFree != 0 && !closed,
                 closed,
                 people,
                 lowestFree,
                 personAt,
                 takenAt,
                 accountAt,
                 ServerMessages::RoomRecord(roomId, room.Game().Number(), shown, scores),
                 ServerMessages::RoomRecord(roomId, room.Game().Number(), room.Players, scores)};
    {
        std::lock_guard guard(listingLock);
        listing = std::move(next);
        // A promise ends once the listing shows the person on the seat, never before: in between the
        // lobby would see the seat free and promise it again.
        for (int s = 1; s <= 4; ++s)
            if (personAt[s - 1]) claimed[s - 1] = false;
    }
    reportState();
}

// Keeps the room counts in step by moving this room from its last reported state to the new one: a
// start takes 1 from "waiting" and adds 1 to "playing". Closing gives the empty state, which only
// takes away. An unchanged state reports nothing, so calling it on each step does not count the
// room twice.
void OnlineRoom::reportState() {
    const std::string state = closed ? "" : room.isGameStarted ? "playing" : "waiting";
    if (!metrics || state == reportedState) return;
    const std::string& game = room.Game().Name();
    if (!reportedState.empty()) metrics->AddRooms(game, reportedState, -1);
    if (!state.empty()) metrics->AddRooms(game, state, 1);
    reportedState = state;
}

} // namespace kerno
