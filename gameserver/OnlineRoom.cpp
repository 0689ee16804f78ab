#include "gameserver/OnlineRoom.h"

#include "base/Log.h"
#include "gameserver/PersonText.h"
#include "gameserver/ServerMessages.h"
#include "protocol/Consts.h"
#include "protocol/SortedScore.h"
#include "protocol/TextFields.h"

#include <algorithm>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <sodium.h>

namespace kerno {

namespace {

void logRefused(int roomId, int accountId, std::string_view what) {
    Log::w("room " + std::to_string(roomId) + ": refused from account " + std::to_string(accountId) + ": " +
               std::string(what),
           5);
}

PlayerData robot(int seat) {
    PlayerData p;
    p.Id = -seat;
    p.NickName = "Auto " + std::to_string(seat);
    p.PlayerAvatarType = "Robot";
    p.PlayerAvatarFileName = "MR00" + std::to_string(seat) + ".jpg";
    p.IP_port.clear();
    return p;
}

std::uint64_t secureSeed() {
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed;
}

} // namespace

OnlineRoom::OnlineRoom(boost::asio::io_context& io, int roomId, int gameType, const AppSettings& settings,
                       Outbox& outbox, GameLog& games)
    : strand(boost::asio::make_strand(io)), timer(strand), roomId(roomId), gameType(gameType),
      settings(settings), outbox(outbox), games(games), room(gameType) {
    room.room_id = roomId;
    for (int s = 1; s <= 4; ++s) room.Players[s - 1] = robot(s);
    room.MasterId = -1;
}

void OnlineRoom::Open() {
    auto self = shared_from_this();
    room.SetDelivery([this](const std::string& text, const std::string&) { deliver(text); },
                     [this](int userId, const std::string& text) { deliverToPlayer(userId, text); });
    boost::asio::post(strand, [self] {
        self->publish();
        self->schedule();
    });
}

void OnlineRoom::Join(Person person, int seat, Seated done) {
    boost::asio::post(strand, [self = shared_from_this(), person = std::move(person), seat,
                               done = std::move(done)] {
        const bool free = seat >= 1 && seat <= 4 && !self->closed && self->room.Players[seat - 1].Id < 1 &&
                          (!self->seatHeld(seat) || self->seats[seat - 1].heldFor == person.accountId) &&
                          self->seatOf(person.accountId) == 0;
        if (!free) {
            logRefused(self->roomId, person.accountId, "seat " + std::to_string(seat) + " is not free");
            done(false);
            return;
        }
        self->seat(person, seat, false);
        done(true);
    });
}

void OnlineRoom::Return(Person person, Seated done) {
    boost::asio::post(strand,
                      [self = shared_from_this(), person = std::move(person), done = std::move(done)] {
                          for (int s = 1; s <= 4; ++s) {
                              if (self->seats[s - 1].heldFor != person.accountId || !self->seatHeld(s))
                                  continue;
                              self->seat(person, s, true);
                              done(true);
                              return;
                          }
                          done(false);
                      });
}

void OnlineRoom::Leave(int accountId, bool holdSeat) {
    boost::asio::post(strand, [self = shared_from_this(), accountId, holdSeat] {
        const int s = self->seatOf(accountId);
        if (s == 0) return;
        SeatLink& link = self->seats[s - 1];
        link = SeatLink{};
        if (holdSeat) {
            link.heldFor = accountId;
            link.heldUntil = self->roomTime + self->settings.seatHoldSeconds;
        }
        Log::w("room " + std::to_string(self->roomId) + ": account " + std::to_string(accountId) +
                   " left seat " + std::to_string(s) + (holdSeat ? ", seat held" : ""),
               3);
        self->room.DisconnectPlayer(accountId);
        self->publish();
    });
}

void OnlineRoom::SetAway(int accountId, bool away) {
    boost::asio::post(strand, [self = shared_from_this(), accountId, away] {
        const int s = self->seatOf(accountId);
        if (s == 0 || self->seats[s - 1].away == away) return;
        self->seats[s - 1].away = away;
        // Robot play on while he is away, off again when he is back.
        if (self->room.isPlayerActive[s - 1] != away) return;
        MessageStruct toggle;
        toggle.CodeMsg = Consts::EV_PLAYER_AUTO;
        toggle.PlayerSender = accountId;
        toggle.i1 = accountId;
        self->room.DoMsgGame(toggle);
    });
}

void OnlineRoom::Receive(int accountId, MessageStruct message) {
    boost::asio::post(strand, [self = shared_from_this(), accountId, message = std::move(message)]() mutable {
        const int s = self->seatOf(accountId);
        if (s == 0) {
            logRefused(self->roomId, accountId, "not seated here, " + message.CodeMsg + " dropped");
            return;
        }
        // Who sent it and where it goes come from the connection, never from the message.
        message.RoomId = self->roomId;
        message.PlayerSender = accountId;
        if (message.Dest == "R")
            self->receiveChat(s, message);
        else if (message.Dest == "S")
            self->receiveRoomCommand(s, message);
        else
            logRefused(self->roomId, accountId, "destination \"" + message.Dest + "\" is not the room's");
        self->schedule();
    });
}

OnlineRoom::Listing OnlineRoom::GetListing() const {
    std::lock_guard guard(listingLock);
    return listing;
}

void OnlineRoom::receiveRoomCommand(int s, MessageStruct& m) {
    const int id = m.PlayerSender;
    const std::string& code = m.CodeMsg;
    SeatLink& link = seats[s - 1];
    if (code == Consts::EV_START_GAME) {
        // Every table answers a new game with "GS"; only the master's, before the start, counts.
        if (started) return;
        if (id != room.MasterId) {
            logRefused(roomId, id, "start by a player who is not the master");
            return;
        }
        startGame();
    } else if (code == Consts::EV_BID_PLAYER_CHOOSE_BID) {
        m.i2 = id;
        room.DoMsgGame(m);
    } else if (code == Consts::EV_PLAYER_PLAY_CHOOSE_CARD) {
        m.PlayerTarget = id;
        room.DoMsgGame(m);
    } else if (code == Consts::EV_PLAYER_ASK_PICK_CARD) {
        m.PlayerTarget = id;
        m.i1 = std::clamp(m.i1, 0, 1);
        room.DoMsgGame(m);
    } else if (code == Consts::EV_ASK_RESEND_MSG) {
        // Answered to the asker only, without restarting anybody's turn.
        if (!link.catchingUp && roomTime - link.lastResend < settings.resendInterval) {
            logRefused(roomId, id, "resend asked again too soon");
            return;
        }
        link.lastResend = roomTime;
        link.catchingUp = false;
        const std::string text = room.srvGetRoomMessage(std::max(0, m.i1));
        if (!text.empty()) outbox.Send(link.session, text);
    } else if (code == Consts::EV_PLAYER_AUTO) {
        m.i1 = id;
        room.DoMsgGame(m);
    } else if (code == Consts::EV_ROOM_PAUSE || code == Consts::EV_ROOM_CONTINUE) {
        const bool pause = code == Consts::EV_ROOM_PAUSE;
        if (id != room.MasterId || !started || room.isRoomInPause == pause) {
            logRefused(roomId, id, pause ? "pause" : "continue");
            return;
        }
        pausedAt = pause ? roomTime : -1;
        room.DoMsgGame(m);
    } else {
        logRefused(roomId, id, "\"" + code + "\" is not a room command");
    }
}

void OnlineRoom::receiveChat(int s, MessageStruct& m) {
    const int id = m.PlayerSender;
    const std::string& code = m.CodeMsg;
    if (code != Consts::EV_ROOM_MSG_TXT && code != Consts::EV_ROOM_MSG_EMOJ &&
        code != Consts::EV_ROOM_MSG_CHAT) {
        logRefused(roomId, id, "\"" + code + "\" may not be relayed");
        return;
    }
    const bool targetSeated = std::any_of(room.Players.begin(), room.Players.end(),
                                          [&m](const PlayerData& p) { return p.Id == m.PlayerTarget; });
    if (!targetSeated || m.PlayerTarget == id) {
        logRefused(roomId, id, code + " to a player not seated here");
        return;
    }
    if (code == Consts::EV_ROOM_MSG_EMOJ && (m.i1 < 1 || m.i1 > 9)) {
        logRefused(roomId, id, "emoji " + std::to_string(m.i1));
        return;
    }
    if (!seats[s - 1].chat->Allow(std::chrono::steady_clock::now())) {
        logRefused(roomId, id, code + " over the chat rate");
        return;
    }
    const std::string text =
        code == Consts::EV_ROOM_MSG_CHAT ? PersonText::Clean(m.s1, settings.chatMaxBytes) : "";
    MessageStruct relayed;
    relayed.PlayerSender = id;
    relayed.PlayerTarget = m.PlayerTarget;
    relayed.CodeMsg = code;
    relayed.i1 = code == Consts::EV_ROOM_MSG_CHAT ? 0 : std::clamp(m.i1, 0, 99);
    relayed.s1 = text;
    room.DoMsgGame(relayed);
}

void OnlineRoom::seat(Person person, int s, bool returning) {
    SeatLink& link = seats[s - 1];
    link = SeatLink{};
    link.accountId = person.accountId;
    link.session = person.session;
    link.catchingUp = started;
    link.chat.emplace(settings.chatRate, settings.chatBurst);

    PlayerData profile = person.profile;
    profile.Id = person.accountId;
    profile.Password.clear();
    profile.IP_port.clear();
    const int robotId = room.Players[s - 1].Id;
    room.Players[s - 1] = profile;
    room.ChangerMsgPlayerId(robotId, person.accountId);
    if (room.CurrentPlayerId == robotId) room.CurrentPlayerId = person.accountId;
    room.isPlayerActive[s - 1] = true;
    room.NbTimeNotActive[s - 1] = 0;
    room.MasterId = room.FindNewMasterId();
    if (room.isRoomInPause && pausedAt < 0) room.isRoomInPause = false;
    emptySince = -1;
    Log::w("room " + std::to_string(roomId) + ": account " + std::to_string(person.accountId) +
               (returning ? " back on seat " : " sits at seat ") + std::to_string(s),
           3);

    publish();
    const std::string record = GetListing().record;
    outbox.Send(person.session, ServerMessages::RoomJoined(roomId, started, room.MasterId, record));
    if (started) {
        // The others' tables swap the robot's id for the person's.
        MessageStruct swap;
        swap.PlayerSender = -99;
        swap.i1 = robotId;
        swap.i2 = person.accountId;
        swap.i3 = room.MasterId;
        swap.s1 = profile.NickName;
        swap.s2 = "N";
        room.sendMessage("R", Consts::EV_PLAYER_DISCONNECT, std::move(swap));
    } else {
        for (const SeatLink& other : seats)
            if (other.session != 0 && other.accountId != person.accountId)
                outbox.Send(other.session, ServerMessages::RoomJoined(roomId, false, room.MasterId, record));
    }
}

void OnlineRoom::startGame() {
    started = true;
    Log::w("room " + std::to_string(roomId) + ": game starts", 3);
    room.init();
    room.StartGame();
}

void OnlineRoom::deliver(const std::string& text) {
    MessageStruct m;
    if (m.DeSerialize(text)) observe(m);
    for (const SeatLink& link : seats)
        if (link.session != 0 && !link.catchingUp) outbox.Send(link.session, text);
}

void OnlineRoom::deliverToPlayer(int userId, const std::string& text) {
    const int s = seatOf(userId);
    if (s == 0 || seats[s - 1].session == 0) return;
    seats[s - 1].catchingUp = false;
    outbox.Send(seats[s - 1].session, text);
}

std::array<GameLog::Seat, 4> OnlineRoom::seatsForLog() const {
    std::array<GameLog::Seat, 4> out{};
    for (int s = 1; s <= 4; ++s) out[s - 1] = {room.Players[s - 1].Id, room.GetPlayerScore(s), 0};
    return out;
}

void OnlineRoom::observe(const MessageStruct& m) {
    if (m.CodeMsg == Consts::EV_NEW_GAME) {
        std::vector<GameStats> counted;
        for (const PlayerData& p : room.Players)
            if (p.Id > 0) counted.push_back(GameStats{gameType, p.Id, 0, 0, 1, 0, 0});
        gameId = games.GameStarted(roomId, gameType, seatsForLog(), counted);
    } else if (m.CodeMsg == Consts::EV_HAND_END) {
        recordHandEnd(m);
    }
}

void OnlineRoom::recordHandEnd(const MessageStruct& m) {
    if (gameId < 0) return;
    GameLog::Hand hand;
    hand.handNo = m.handNo;
    hand.dealSeed = dealSeed;
    for (int s = 1; s <= 4; ++s) hand.totals[s - 1] = room.GetPlayerScore(s);
    games.HandEnded(gameId, hand);
    if (m.s2 != "O") return;

    // The points each person's table gives itself for this ranking.
    std::vector<SortedScore> ranking;
    for (const std::string& piece : TextFields::Split(m.s1, '*')) {
        SortedScore entry;
        if (entry.DeSerialize(piece)) ranking.push_back(entry);
    }
    std::array<GameLog::Seat, 4> final = seatsForLog();
    std::vector<GameStats> results;
    const int winnerSeat = ranking.empty() ? 0 : seatOfPlayer(ranking[0].player_id);
    for (std::size_t r = 0; r < ranking.size(); ++r) {
        const int s = seatOfPlayer(ranking[r].player_id);
        if (s == 0) continue;
        const int position = static_cast<int>(r) + 1;
        final[s - 1].rank = position;
        if (ranking[r].player_id <= 0) continue;
        const bool partnerWon = winnerSeat != 0 && (winnerSeat + 1) % 4 + 1 == s;
        const bool won = position == 1 || (position == 2 && room.CG.isGamePartnership());
        GameStats entry{gameType, ranking[r].player_id, pointsFor(position, partnerWon), 0, 0, 0, 0};
        entry.gamesWon = won ? 1 : 0;
        entry.gamesLost = won ? 0 : 1;
        results.push_back(entry);
    }
    games.GameFinished(gameId, final, m.i2 > 0 ? m.i2 : 0, results);
    gameId = -1;
}

int OnlineRoom::pointsFor(int position, bool partnerWon) const {
    switch (position) {
    case 1:
        return 5;
    case 2:
        return room.CG.isGamePartnership() ? 4 : 2;
    case 3:
        return partnerWon ? 2 : 1;
    case 4:
        return partnerWon ? 1 : 0;
    default:
        return 0;
    }
}

void OnlineRoom::schedule() {
    if (closed) return;
    const bool stepping = started && room.isReady && !room.isRoomInPause;
    const double wait = std::clamp(stepping ? static_cast<double>(room.TimeToNextStep()) : 0.5, 0.001, 0.5);
    timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(wait / settings.roomTimeScale)));
    timer.async_wait(
        boost::asio::bind_executor(strand, [self = shared_from_this()](boost::system::error_code ec) {
            if (!ec) self->tick();
        }));
}

void OnlineRoom::tick() {
    // Room time is the time between steps; a step's own work is not counted against a waiting person.
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - lastTick).count() *
        settings.roomTimeScale;
    roomTime += elapsed;
    checkTimers();
    if (closed) return;
    if (started) {
        // Each deal draws from a generator seeded from the system's randomness; the seed is kept.
        const bool dealing = room.status == SrvRoom::Status::CardDistribution;
        const std::uint64_t seed = dealing ? secureSeed() : 0;
        if (dealing) CardGameRules52::Seed(seed);
        room.DoEvents(static_cast<float>(elapsed));
        if (dealing && room.status != SrvRoom::Status::CardDistribution) dealSeed = seed;
    }
    lastTick = std::chrono::steady_clock::now();
    schedule();
}

void OnlineRoom::checkTimers() {
    if (!started && humans() > 0 && roomTime >= settings.startWaitSeconds) startGame();
    if (pausedAt >= 0 && roomTime - pausedAt >= settings.pauseLimitSeconds) {
        Log::w("room " + std::to_string(roomId) + ": pause ended by its limit", 3);
        pausedAt = -1;
        MessageStruct resume;
        resume.CodeMsg = Consts::EV_ROOM_CONTINUE;
        room.DoMsgGame(resume);
    }
    bool held = false;
    for (int s = 1; s <= 4; ++s) {
        SeatLink& link = seats[s - 1];
        if (link.heldFor != 0 && !seatHeld(s)) {
            Log::w("room " + std::to_string(roomId) + ": hold of seat " + std::to_string(s) + " ended", 3);
            link.heldFor = 0;
            publish();
        }
        held = held || link.heldFor != 0;
    }
    if (humans() > 0 || held) {
        emptySince = -1;
        return;
    }
    if (emptySince < 0) emptySince = roomTime;
    if (roomTime - emptySince < settings.emptyRoomSeconds) return;
    Log::w("room " + std::to_string(roomId) + ": closed, nobody left", 3);
    closed = true;
    timer.cancel();
    publish();
}

int OnlineRoom::seatOf(int accountId) const {
    if (accountId <= 0) return 0;
    for (int s = 1; s <= 4; ++s)
        if (seats[s - 1].accountId == accountId) return s;
    return 0;
}

int OnlineRoom::seatOfPlayer(int playerId) const {
    for (int s = 1; s <= 4; ++s)
        if (room.Players[s - 1].Id == playerId) return s;
    return 0;
}

int OnlineRoom::humans() const {
    return static_cast<int>(
        std::count_if(seats.begin(), seats.end(), [](const SeatLink& l) { return l.accountId > 0; }));
}

bool OnlineRoom::seatHeld(int s) const {
    return seats[s - 1].heldFor != 0 && roomTime < seats[s - 1].heldUntil;
}

void OnlineRoom::publish() {
    bool free = false;
    for (int s = 1; s <= 4; ++s) free = free || (room.Players[s - 1].Id < 1 && !seatHeld(s));
    std::array<int, 4> scores{};
    for (int s = 1; s <= 4; ++s) scores[s - 1] = room.GetPlayerScore(s);
    Listing next{roomId, gameType, free && !closed, closed,
                 ServerMessages::RoomRecord(roomId, gameType, room.Players, scores)};
    std::lock_guard guard(listingLock);
    listing = std::move(next);
}

} // namespace kerno
