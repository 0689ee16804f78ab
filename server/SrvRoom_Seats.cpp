// People taking, leaving and coming back to seats; the master; the online start.
#include "base/Log.h"
#include "protocol/Consts.h"
#include "server/SrvRoom.h"

#include <algorithm>

namespace kerno {

// Seats are numbered 1 to 4 and stored from index 0; any other number answers false rather than
// reading outside the array.
bool SrvRoom::isPersonAt(int seat) const {
    return seat >= 1 && seat <= 4 && seats[seat - 1].person;
}

// A hold exists while heldFor is not 0 and nobody sits there, so a seat is never both occupied and
// held.
bool SrvRoom::isHeld(int seat) const {
    return seat >= 1 && seat <= 4 && !seats[seat - 1].person && seats[seat - 1].heldFor != 0;
}

// While a seat is held, Players carries the robot's id and its "Auto" name, so the leaver's id and
// name are put into a copy and the stored record is left alone.
std::optional<PlayerData> SrvRoom::HeldPerson(int seat) const {
    if (!isHeld(seat)) return std::nullopt;
    PlayerData shown = Players[seat - 1];
    shown.Id = seats[seat - 1].heldFor;
    shown.NickName = seats[seat - 1].heldName;
    return shown;
}

bool SrvRoom::isAwaitingCatchUp(int seat) const {
    return isPersonAt(seat) && seats[seat - 1].awaitingCatchUp;
}

// Finds a person at his seat and also one whose seat is only held, so a caller that needs him
// present must test person as well, as Leave and DisconnectPlayer do.
int SrvRoom::SeatOf(int user_id) const {
    for (int seat = 1; seat <= 4; ++seat) {
        const Seat& s = seats[seat - 1];
        if ((s.person && getPlayerId(seat) == user_id) || (s.heldFor != 0 && s.heldFor == user_id))
            return seat;
    }
    return 0;
}

// The person test matters: with nobody seated FindNewMasterId gives -1, which is also the robot's
// id at seat 1.
bool SrvRoom::isMasterSeat(int seat) const {
    const int master = FindNewMasterId();
    return isPersonAt(seat) && getPlayerId(seat) == master;
}

SrvRoom::Seating SrvRoom::Join(int seat, const PlayerData& person) {
    RandomSource::Use use(random.get());
    const std::string where = "SrvRoom " + std::to_string(room_id) + ": " + std::to_string(person.Id) +
                              " joining seat " + std::to_string(seat);
    if (seat < 1 || seat > 4 || (isOnline() && person.Id <= 0)) {
        Log::w(where + " refused: no such seat or no account", 4);
        return Seating::Refused;
    }
    Seat& s = seats[seat - 1];
    const int elsewhere = SeatOf(person.Id);
    // With seat 2 held for 57, 57 is refused at seat 3 and 61 at seat 2, while 57 gets seat 2
    // back. Nothing has been changed yet, so a refusal leaves the room as it was.
    if (s.person || (s.heldFor != 0 && s.heldFor != person.Id) || (elsewhere != 0 && elsewhere != seat)) {
        Log::w(where + " refused: the seat is taken or held, or he sits at seat " + std::to_string(elsewhere),
               4);
        return Seating::Refused;
    }
    // Read before the Seat is reset below, which wipes heldFor. Id 0 is ruled out because it would
    // equal an empty hold.
    const bool returning = s.heldFor == person.Id && person.Id != 0;
    const int oldId = getPlayerId(seat);
    Players[seat - 1] = person;
    s = Seat{};
    s.person = true;
    // A game under way: his table asks for the whole hand ("GARM") and gets nothing live before it.
    s.awaitingCatchUp = isReady && isGameStarted;
    // A negative old id is a robot's. If the robot of seat 3 has the turn, CurrentPlayerId goes
    // from -3 to the person's id, so the turn becomes his.
    if (oldId < 0 && oldId != person.Id) {
        ChangerMsgPlayerId(oldId, person.Id);
        if (CurrentPlayerId == oldId) CurrentPlayerId = person.Id;
    }
    NbTimeNotActive[seat - 1] = 0;
    isPlayerActive[seat - 1] = true;
    // Must follow s.person = true: somebody taking seat 1 becomes master over a person at seat 2.
    MasterId = FindNewMasterId();
    // The room stopped when its last person left; it goes on with him.
    if (pausedForNobody) {
        isRoomInPause = false;
        pausedForNobody = false;
    }
    if (isReady && oldId != person.Id) {
        MessageStruct m;
        m.PlayerSender = -99;
        m.i1 = oldId;
        m.i2 = person.Id;
        m.i3 = MasterId;
        m.s1 = person.NickName;
        m.s2 = std::string("N");
        sendMessage("R", Consts::EV_PLAYER_DISCONNECT, std::move(m));
    }
    Log::w(where + (returning ? ": back at his seat" : ": seated"), 2);
    return returning ? Seating::Returned : Seating::Seated;
}

void SrvRoom::Leave(int user_id) {
    RandomSource::Use use(random.get());
    const int seat = SeatOf(user_id);
    // A user whose seat is already held is found by SeatOf too; stopping here keeps a second leave
    // from restarting his hold.
    if (seat == 0 || !seats[seat - 1].person) {
        Log::w("SrvRoom " + std::to_string(room_id) + ": " + std::to_string(user_id) +
                   " leaving sits nowhere",
               4);
        return;
    }
    // DisconnectPlayer overwrites the name and resets the Seat, so the name is saved before it and
    // the hold is written after it.
    const std::string nickname = Players[seat - 1].NickName;
    DisconnectPlayer(user_id);
    Seat& s = seats[seat - 1];
    s.heldFor = user_id;
    s.heldName = nickname;
    s.holdLeft = settings.SeatHoldSeconds;
}

void SrvRoom::countDownSeats(double seconds) {
    for (int seat = 1; seat <= 4; ++seat) {
        Seat& s = seats[seat - 1];
        if (s.heldFor == 0) continue;
        s.holdLeft -= seconds;
        if (s.holdLeft > 0) continue;
        log(3, "Seat ", seat, " no longer held for ", s.heldFor);
        // Clearing heldFor is enough to open the seat to others, since isHeld, SeatOf and Join
        // test that field and not heldName.
        s.heldFor = 0;
    }
}

// Gives the seat to a robot whose id is minus the seat number. It leaves no hold behind; Leave
// adds that afterwards.
void SrvRoom::DisconnectPlayer(int user_id) {
    log(8, "SrvRoom DisconnectPlayer Id=", user_id);
    const int s = SeatOf(user_id);
    if (s == 0 || !seats[s - 1].person) return;
    PlayerData& found = Players[s - 1];
    seats[s - 1] = Seat{};
    ChangerMsgPlayerId(user_id, -s);
    found.IP_port.clear();
    found.Id = -s;
    found.NickName = "Auto " + std::to_string(s);
    // A turn he had is now the robot's: a late answer under his id is refused.
    if (CurrentPlayerId == user_id) CurrentPlayerId = -s;
    MasterId = FindNewMasterId();
    MessageStruct m;
    m.PlayerSender = -99;
    m.i1 = user_id;
    m.i2 = -s;
    m.i3 = MasterId;
    m.s1 = found.NickName;
    const bool humanLeft = GetNbPlayers() > 0;
    m.s2 = std::string(humanLeft ? "N" : "O");
    if (!humanLeft) {
        isRoomInPause = true;
        // A negative pauseLeft has no end of its own: DoEvents does not count it down, and the
        // next Join lifts the pause through pausedForNobody.
        pauseLeft = -1;
        pausedForNobody = true;
    }
    sendMessage("R", Consts::EV_PLAYER_DISCONNECT, std::move(m));
}

// The master is the person in the lowest seat.
int SrvRoom::FindNewMasterId() const {
    for (int seat = 1; seat <= 4; ++seat)
        if (seats[seat - 1].person) return getPlayerId(seat);
    return -1;
}

void SrvRoom::ChangerMsgPlayerId(int old_user_id, int new_user_id) {
    if (old_user_id == new_user_id) return;
    for (MessageStruct& m : listMessage) m.ChangerPlayerId(old_user_id, new_user_id);
}

// The online start: the first deal's announcements and the game.
void SrvRoom::Begin() {
    log(6, "Room ", room_id, " begins after ", startWait, " s");
    init();
    StartGame();
}

} // namespace kerno
