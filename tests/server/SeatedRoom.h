#pragma once

#include "protocol/Consts.h"
#include "protocol/HiddenCard.h"
#include "protocol/TextFields.h"
#include "server/SrvRoom.h"

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kerno {

// A room with one table per seated person, each fed only its own view, as a game server would. Every
// text a table receives, resends included, is checked against the room's truth at that moment: no card
// of another seat's hand its seat never held, and the card counts the table can work out from its own
// messages are the room's after every play, draw, deal and trick. Tables answer their own turns with
// the room's proposal, so people's moves go through ReceiveFrom.
class SeatedRoom {
public:
    struct Table {
        bool open = false;
        bool synced = false; // false while a joiner waits for his catch-up
        std::array<int, 4> counts{};
        int received = 0;
        int hidden = 0; // placeholders seen
    };

    std::unique_ptr<SrvRoom> room;
    std::array<Table, 4> tables;
    std::vector<std::string> faults;
    int checks = 0;
    int gamesOver = 0;
    // Tables answer their turns (else the room plays for them when their time runs out).
    bool answerTurns = true;

    explicit SeatedRoom(const RoomSettings& settings) : room(std::make_unique<SrvRoom>(settings)) {
        room->SetRecordDelivery([this](const std::string&, const std::string&) { LearnHands(); });
        room->SetSeatDelivery([this](int seat, int, const std::string& text, const std::string&) {
            for (const std::string& one : TextFields::Split(text, '#')) Receive(seat, one);
        });
    }

    void Seat(int seat, int id) {
        PlayerData p;
        p.Id = id;
        p.NickName = "P" + std::to_string(id);
        if (room->Join(seat, p) == SrvRoom::Seating::Refused)
            Fault("join refused at seat " + std::to_string(seat));
        tables[seat - 1] = Table{};
        tables[seat - 1].open = true;
        tables[seat - 1].synced = !room->isAwaitingCatchUp(seat);
    }

    void Leave(int seat) {
        room->Leave(room->getPlayerId(seat));
        tables[seat - 1].open = false;
    }

    // What a table opening on a running game does: ask for everything kept.
    void CatchUp(int seat) {
        Table& t = tables[seat - 1];
        t.counts = {};
        t.synced = true;
        MessageStruct m = FromSeat(seat, Consts::EV_ASK_RESEND_MSG);
        m.i1 = 0;
        room->ReceiveFrom(seat, m);
        CompareCounts(seat, "after the catch-up");
    }

    void Step() {
        room->DoEvents(room->TimeToNextStep() + 0.001f);
        std::vector<MessageStruct> now;
        now.swap(answers);
        for (const MessageStruct& m : now) room->ReceiveFrom(room->SeatOf(m.PlayerSender), m);
    }

    bool StepUntil(const std::function<bool()>& done, int maxSteps) {
        for (int i = 0; i < maxSteps && !done(); ++i) Step();
        return done();
    }

    MessageStruct FromSeat(int seat, const std::string& code) const {
        MessageStruct m;
        m.Dest = "S";
        m.CodeMsg = code;
        m.PlayerSender = room->getPlayerId(seat);
        return m;
    }

private:
    std::array<std::set<std::string>, 4> everHeld;
    std::vector<MessageStruct> answers;

    void Fault(const std::string& what) {
        if (faults.size() < 20) faults.push_back(what);
    }

    // The seat an id names now; robots are -seat.
    int SeatOfId(int id) const {
        if (id <= -1 && id >= -4) return -id;
        for (int s = 1; s <= 4; ++s)
            if (room->getPlayerId(s) == id) return s;
        return 0;
    }

    static bool IsSeat(int p) { return p >= 1 && p <= 4; }

    static std::vector<std::string> Codes(const std::string& list) {
        std::vector<std::string> codes = TextFields::Split(list, ':');
        if (!codes.empty() && codes.back().empty()) codes.pop_back();
        return codes;
    }

    // Every card each seat holds now; a seat may always see what it once held in this hand.
    void LearnHands() {
        const CardGameRules52& cg = room->CG;
        const MessageStruct& last = room->listMessage.back();
        if (last.CodeMsg == Consts::EV_HAND_BEGIN)
            for (auto& held : everHeld) held.clear();
        if (last.CodeMsg == Consts::EV_HAND_END && last.s2 == "O") ++gamesOver;
        for (std::size_t i = 0; i < cg.player_no.size(); ++i)
            if (IsSeat(cg.player_no[i]) && cg.trick[i] == 0 && i < cg.deckTable().size())
                everHeld[cg.player_no[i] - 1].insert(cg.deckTable()[i]);
    }

    void CheckHidden(int seat, const MessageStruct& m) {
        const CardGameRules52& cg = room->CG;
        for (const std::string* field : {&m.s1, &m.s2, &m.s3, &m.s4})
            for (const std::string& code : Codes(*field)) {
                const int index = cg.getCardIndex(code);
                if (index < 0) continue;
                const int owner = cg.player_no[index];
                if (IsSeat(owner) && owner != seat && cg.trick[index] == 0 && !everHeld[seat - 1].count(code))
                    Fault("seat " + std::to_string(seat) + " sees " + code + " of seat " +
                          std::to_string(owner) + " in " + m.Serialize());
            }
    }

    void CompareCounts(int seat, const std::string& when) {
        ++checks;
        const Table& t = tables[seat - 1];
        for (int s = 1; s <= 4; ++s)
            if (t.counts[s - 1] != room->CG.getPlayerNbCards(s))
                Fault("seat " + std::to_string(seat) + " counts " + std::to_string(t.counts[s - 1]) +
                      " cards at seat " + std::to_string(s) + ", the room " +
                      std::to_string(room->CG.getPlayerNbCards(s)) + " " + when);
    }

    void Receive(int seat, const std::string& text) {
        Table& t = tables[seat - 1];
        if (!t.open) Fault("a text for the closed seat " + std::to_string(seat));
        if (!t.synced) Fault("live text before the catch-up at seat " + std::to_string(seat));
        MessageStruct m;
        if (!m.DeSerialize(text)) return Fault("unreadable " + text);
        ++t.received;
        CheckHidden(seat, m);
        for (const std::string* field : {&m.s1, &m.s2, &m.s3, &m.s4})
            for (const std::string& code : Codes(*field)) t.hidden += HiddenCard::Is(code);
        Apply(seat, m);
    }

    void Apply(int seat, const MessageStruct& m) {
        Table& t = tables[seat - 1];
        const std::string& c = m.CodeMsg;
        const bool uno = room->Game().isUno();
        // A resent message tells of an earlier moment: only the latest one is compared with the room.
        const bool live = m.MsgNo == room->messageNo;
        if (c == Consts::EV_HAND_BEGIN) {
            t.counts = {};
        } else if (c == Consts::EV_CARD_DISTRIBUTION) {
            const std::string* hands[] = {&m.s1, &m.s2, &m.s3, &m.s4};
            for (int k = 0; k < 4; ++k)
                t.counts[k] = static_cast<int>(Codes(*hands[k]).size()) - (uno && k == 3 ? 1 : 0);
            if (live) CompareCounts(seat, "after the deal");
        } else if (c == Consts::EV_SEND_PICKED_CARD) {
            if (const int s = SeatOfId(m.i1)) t.counts[s - 1] += m.i2;
        } else if (c == Consts::EV_PLAYER_PLAY_CARD) {
            if (HiddenCard::Is(m.s1) || m.s1.empty())
                Fault("a played card without its code: " + m.Serialize());
            if (const int s = SeatOfId(m.PlayerTarget)) t.counts[s - 1]--;
            if (live) CompareCounts(seat, "after " + m.Serialize());
        } else if (c == Consts::EV_BID_END && room->Game().isLeekha()) {
            const std::vector<std::string> f = TextFields::Split(m.s3, ':');
            for (std::size_t k = 0; k + 1 < f.size() && f.size() >= 24; k += 2) {
                t.counts[k / 6]--;
                if (const int s = SeatOfId(TextFields::IntOrZero(f[k + 1]))) t.counts[s - 1]++;
            }
        } else if (c == Consts::EV_TRICK_END && live) {
            for (int s = 1; s <= 4; ++s) {
                const std::string shown = s == 1 ? m.s1 : s == 2 ? m.s2 : s == 3 ? m.s3 : m.s4;
                if (shown != room->CG.playedCards[s - 1])
                    Fault("trick shows " + shown + " at seat " + std::to_string(s));
            }
        }
        if (answerTurns && live) Answer(seat, m);
    }

    // The table's own turn: it takes the proposal it was sent.
    void Answer(int seat, const MessageStruct& m) {
        if (m.PlayerTarget != room->getPlayerId(seat)) return;
        if (m.CodeMsg == Consts::EV_PLAYER_YOUR_TIME_TO_PLAY && !m.s1.empty()) {
            MessageStruct a = FromSeat(seat, Consts::EV_PLAYER_PLAY_CHOOSE_CARD);
            a.PlayerTarget = a.PlayerSender;
            a.s1 = m.s1;
            a.trickNo = m.trickNo;
            answers.push_back(a);
        } else if (m.CodeMsg == Consts::EV_BID_YOUR_TIME_TO) {
            MessageStruct a = FromSeat(seat, Consts::EV_BID_PLAYER_CHOOSE_BID);
            a.i1 = m.i1;
            a.i2 = a.PlayerSender;
            a.s1 = room->Game().isLeekha() ? m.s1 : m.s2;
            a.s2 = m.s2;
            a.s3 = m.s3;
            answers.push_back(a);
        }
    }
};

} // namespace kerno
