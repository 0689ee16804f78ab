/*
 * Plays one simulated person over a link: it signs up or logs in, asks for a seat, then sends
 * numbered moves and times the copy of each that comes back. Start hands the link its callbacks,
 * and received() advances the step as answers arrive, while fail() ends the seat from any step.
 * Create or Join belongs after the log-in and Play after the seating. The callbacks and timer
 * handlers hold a bare pointer to the seat, so it must outlive them.
 */
#include "tools/load/LoadSeat.h"

#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/Json.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerData.h"
#include "protocol/Scrambling.h"
#include "tools/load/LoadOptions.h"

#include <boost/asio/post.hpp>
#include <charconv>
#include <iostream>
#include <random>

namespace kerno {

namespace {

// Tells moves from other chat text: "mv17" is move 17.
constexpr std::string_view kMoveMark = "mv";

MessageStruct Message(std::string dest, std::string code) {
    MessageStruct m;
    m.Dest = std::move(dest);
    m.CodeMsg = std::move(code);
    return m;
}

} // namespace

// The parameter has been moved from by the time the timer is built, hence this->link. Options and
// counters are kept by reference and must outlive the seat.
LoadSeat::LoadSeat(std::shared_ptr<LoadLink> link, const LoadOptions& options, std::uint16_t port,
                   LoadCounters& counters, std::string nickname, Events events)
    : link(std::move(link)), options(options), port(port), counters(counters), nickname(std::move(nickname)),
      events(std::move(events)), thinkTimer(this->link->Executor()) {}

void LoadSeat::Start() {
    LoadLink::Callbacks callbacks;
    callbacks.opened = [this] {
        // Set before sending, because received() takes the log-in answer further only in this
        // step. Sign-up and log-in wait for the same confirmation.
        step = Step::LoggingIn;
        if (options.logIn) {
            MessageStruct m = Message("F", Consts::EV_PROFILE_PLAYER_ASK_LOGIN);
            m.s1 = nickname;
            m.s2 = Scrambling::XorEncrypt(options.password);
            m.i2 = DataManager::GameVersionClient;
            link->Send(m.Serialize());
            return;
        }
        PlayerData profile;
        profile.NickName = nickname;
        profile.Password = options.password;
        profile.PlayerEMAIL = nickname + "@example.org";
        MessageStruct m = Message("F", Consts::EV_PROFILE_PLAYER_ASK_CREATE);
        m.x = Scrambling::XorEncrypt(Json::PlayerDataToJson(profile));
        m.i2 = DataManager::GameVersionClient;
        link->Send(m.Serialize());
    };
    callbacks.message = [this](std::string_view text) { received(text); };
    callbacks.closed = [this](const std::string& why) { fail("connection closed: " + why); };
    link->Open(options.host, port, std::move(callbacks));
}

// The step changes before the message goes out, since a room-joined answer is ignored in any other
// step.
void LoadSeat::Create() {
    step = Step::Joining;
    MessageStruct m = Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM);
    m.i1 = options.gameType;
    link->Send(m.Serialize());
}

void LoadSeat::Join(int room, int seatNumber) {
    step = Step::Joining;
    askToJoin(room, seatNumber);
}

void LoadSeat::askToJoin(int room, int seatNumber) {
    // The lobby's list of the game type comes first, as the lobby screen asks for it.
    MessageStruct list = Message("L", Consts::EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS);
    list.i1 = options.gameType;
    link->Send(list.Serialize());
    MessageStruct m = Message("L", Consts::EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM);
    m.i2 = room;
    m.i3 = seatNumber;
    link->Send(m.Serialize());
    // Another instance lists a new room within a second or so: asked again until seated.
    if (options.joinPort == 0) return;
    // The think timer doubles as the retry timer here. Being seated or failing changes the step,
    // which ends the retries.
    thinkTimer.expires_after(std::chrono::milliseconds(300));
    thinkTimer.async_wait([this, room, seatNumber](const boost::system::error_code& error) {
        if (!error && step == Step::Joining) askToJoin(room, seatNumber);
    });
}

void LoadSeat::received(std::string_view text) {
    if (counters.counting) ++counters.messagesReceived;
    MessageStruct m;
    if (!m.DeSerialize(text)) return;
    const std::string& code = m.CodeMsg;
    if (code == Consts::EV_PROFILE_SERVER_CONFIRM_LOGIN) {
        accountId = Json::JsonToPlayerData(Scrambling::XorDecrypt(m.x)).Id;
        // An id of 0 or less would make it impossible to tell this seat's own echoes from others'
        // moves.
        if (accountId <= 0) return fail("log-in answer without an account");
        // A repeated confirmation must not raise loggedIn a second time.
        if (step != Step::LoggingIn) return;
        step = Step::LoggedIn;
        if (events.loggedIn) events.loggedIn(*this);
    } else if (code == Consts::EV_PROFILE_SERVER_REFUSE_LOGIN ||
               code == Consts::EV_PROFILE_SERVER_REFUSE_VERSION) {
        fail("log-in refused (" + code + " " + m.s1 + ")");
    } else if (code == Consts::EV_LOBY_ROOM_JOINED && step == Step::Joining) {
        roomId = m.i1;
        MessageStruct scene = Message("F", Consts::EV_PROFILE_SCENE_NAME);
        scene.s1 = "Game";
        link->Send(scene.Serialize());
        step = Step::Seated;
        if (events.seated) events.seated(*this);
    } else if (code == Consts::EV_ROOM_MSG_CHAT && std::string_view(m.s1).starts_with(kMoveMark)) {
        // Counts copies of anybody's moves; the lines below go on only with this seat's own. In a
        // full room of four, one move adds four copies over the seats but one echo.
        if (counters.counting) ++counters.moveCopiesReceived;
        if (m.PlayerSender != accountId) return;
        unsigned number = 0;
        const char* digits = m.s1.data() + kMoveMark.size();
        // "mv" without digits fails here and is ignored.
        if (std::from_chars(digits, m.s1.data() + m.s1.size(), number).ec != std::errc()) return;
        const auto sent = inFlight.find(number);
        if (sent == inFlight.end()) return;
        const std::chrono::duration<double, std::milli> took = Clock::now() - sent->second;
        // Erased even while counting is off, so the map does not grow and a second copy of the
        // same move is not timed again.
        inFlight.erase(sent);
        if (!counters.counting) return;
        ++counters.echoesReceived;
        std::lock_guard guard(latencyLock);
        latencies.push_back(took.count());
    } else if (code == Consts::EV_PROFILE_SERVER_DISCONNECT_PLAYER) {
        fail("the server ended the session");
    }
}

void LoadSeat::fail(const std::string& why) {
    if (step == Step::Failed) return;
    // Read before the step is overwritten. With JSON output, a seat lost during play shows only in
    // the refusals counter.
    const bool wasPlaying = step == Step::Seated;
    step = Step::Failed;
    ++counters.refusals;
    if (!options.json || !wasPlaying) std::cerr << nickname << ": " << why << "\n";
    playing = false;
    thinkTimer.cancel();
    if (events.failed) events.failed(*this);
}

// Posted to the link's executor, where the timer's handlers also run, so the caller's thread does
// not touch playing or the timer. The seat may have failed by then, hence the check inside.
void LoadSeat::Play() {
    boost::asio::post(link->Executor(), [this] {
        if (step != Step::Seated) return;
        playing = true;
        // Independent phases spread the moves over the think time, as people's are.
        std::random_device random;
        // With a think time of 2000 ms, the first move falls anywhere from 0 to 2000 ms.
        std::uniform_int_distribution<int> phase(0, options.thinkMs);
        scheduleMove(std::chrono::milliseconds(phase(random)));
    });
}

// Cancelling cannot recall a handler already queued as expired; the cleared flag stops that one.
void LoadSeat::StopPlaying() {
    boost::asio::post(link->Executor(), [this] {
        playing = false;
        thinkTimer.cancel();
    });
}

void LoadSeat::scheduleMove(Clock::duration after) {
    thinkTimer.expires_after(after);
    thinkTimer.async_wait([this](const boost::system::error_code& error) {
        if (error || !playing) return;
        move();
        scheduleMove(std::chrono::milliseconds(options.thinkMs));
    });
}

void LoadSeat::move() {
    const unsigned number = ++nextMove;
    MessageStruct m = Message("R", Consts::EV_ROOM_MSG_CHAT);
    m.RoomId = roomId;
    m.PlayerSender = accountId;
    m.PlayerTarget = accountId;
    m.s1 = std::string(kMoveMark) + std::to_string(number);
    // Noted before sending, so that the echo finds its start time.
    inFlight[number] = Clock::now();
    ++counters.movesSent;
    link->Send(m.Serialize());
}

std::vector<double> LoadSeat::TakeLatencies() {
    std::lock_guard guard(latencyLock);
    // The exchange leaves an empty list, so each time is handed out once.
    return std::exchange(latencies, {});
}

} // namespace kerno
