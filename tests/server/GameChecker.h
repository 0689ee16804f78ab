#pragma once

#include "protocol/TextFields.h"
#include "tests/server/RoomDriver.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kerno {

// Follows a game through the room's messages with its own model of the hands and records every
// breach of the rules: a card its seat did not hold or could not play, a draw with a playable card,
// cards lost or doubled, a trick not of four, a message number out of sequence, scores or ranking
// that disagree with the engine.
class GameChecker {
public:
    std::vector<std::string> failures;
    int games = 0;
    int hands = 0;
    int maxHandsInGame = 0;

    explicit GameChecker(RoomDriver& driver) : room(*driver.room), lastNo(driver.room->messageNo) {
        driver.onMessage = [this](const RoomDriver::Delivered& d) { On(d.message); };
    }

private:
    SrvRoom& room;
    std::array<std::vector<std::string>, 4> hand;
    std::vector<std::string> trick;
    std::string led;
    std::string top; // Uno: the card to match
    int pending = 0; // Uno: cards owed by the next seat
    int tricksInHand = 0;
    int handsInGame = 0;
    int lastNo = 0;
    int toMove = 0;      // seat whose move comes next (0: not known yet)
    int direction = 1;   // Uno: direction of play
    std::string trump;   // 52-card games: trump of the hand
    int giftOffset = -1; // Leekha: seats between giver and receiver in this hand, 0 without gift
    int lastGiftOffset = -1;

    bool uno() const { return room.typeGame == 6; }
    static std::vector<std::string> Codes(const std::string& list) {
        std::vector<std::string> codes = TextFields::Split(list, ':');
        codes.erase(std::remove(codes.begin(), codes.end(), ""), codes.end());
        return codes;
    }
    void Fail(const MessageStruct& m, const std::string& what) {
        if (failures.size() < 20) failures.push_back(what + " in " + m.Serialize());
    }
    bool Holds(int seat, const std::string& card) const {
        const auto& h = hand[seat - 1];
        return std::find(h.begin(), h.end(), card) != h.end();
    }
    void Take(int seat, const std::string& card) {
        auto& h = hand[seat - 1];
        h.erase(std::find(h.begin(), h.end(), card));
    }
    bool UnoPlayable(const std::string& card) const {
        if (pending > 0) return card.back() == 'T' || card.back() == 'F';
        return card[0] == 'W' || card[0] == top[0] || card.substr(1) == top.substr(1);
    }
    bool FollowsSuit(int seat, const std::string& card) const {
        const auto suit = [](const std::string& c) { return c.substr(c.size() - 1); };
        if (led.empty() || suit(card) == led) return true;
        return std::none_of(hand[seat - 1].begin(), hand[seat - 1].end(),
                            [&](const std::string& c) { return suit(c) == led; });
    }
    void CheckAllCards(const MessageStruct& m, std::vector<std::string> cards) {
        for (const auto& h : hand) cards.insert(cards.end(), h.begin(), h.end());
        std::sort(cards.begin(), cards.end());
        const bool distinct = std::adjacent_find(cards.begin(), cards.end()) == cards.end();
        if (cards.size() != 52 || !distinct)
            Fail(m, "cards lost or doubled: " + std::to_string(cards.size()));
    }
    void CheckUnoCards(const MessageStruct& m) {
        std::vector<std::string> cards = room.list_cards_in_deck;
        cards.insert(cards.end(), room.list_cards_in_table.begin(), room.list_cards_in_table.end());
        cards.push_back(openCard);
        CheckAllCards(m, cards);
    }
    std::string openCard;

    void On(const MessageStruct& m) {
        const std::string& code = m.CodeMsg;
        if (code == Consts::EV_HAND_END ? m.MsgNo != 1 : m.MsgNo != lastNo + 1)
            Fail(m, "number out of sequence");
        lastNo = m.MsgNo;
        if (code == Consts::EV_HAND_BEGIN) {
            handLeader = m.i1;
            handNo = m.handNo;
        }
        if (code == Consts::EV_CARD_DISTRIBUTION) OnDeal(m);
        if (code == Consts::EV_BID_END) OnBidEnd(m);
        if (code == Consts::EV_PLAYER_PLAY_CARD) OnPlay(m);
        if (code == Consts::EV_SEND_PICKED_CARD) OnDraw(m);
        if (code == Consts::EV_TRICK_END) OnTrickEnd(m);
        if (code == Consts::EV_HAND_END) OnHandEnd(m);
        if (code == Consts::EV_UNO_CHANGE_ORIENTATION) {
            direction = m.i1;
            toMove = Next(lastMover);
        }
        if (code == Consts::EV_UNO_SKIP_ANIMATION) toMove = Next(toMove);
    }

    int handLeader = 0;
    int handNo = 0; // of the last "HB"
    int trickLeader = 0;
    int lastMover = 0;
    int Next(int seat) const { return ((seat - 1 + direction) % 4 + 4) % 4 + 1; }
    void CheckTurn(const MessageStruct& m, int seat) {
        if (toMove != 0 && seat != toMove)
            Fail(m, "seat " + std::to_string(seat) + " moved for " + std::to_string(toMove));
        toMove = Next(seat);
        lastMover = seat;
    }
    static int Rank(const std::string& card) {
        static const std::vector<std::string> ranks = {"2", "3",  "4", "5", "6", "7", "8",
                                                       "9", "10", "V", "D", "R", "1"};
        return static_cast<int>(std::find(ranks.begin(), ranks.end(), card.substr(0, card.size() - 1)) -
                                ranks.begin());
    }
    // The highest trump, else the highest card of the suit led.
    int Winner(const std::array<std::string, 4>& cards, int leader) const {
        const auto suit = [](const std::string& c) { return c.substr(c.size() - 1); };
        int best = leader;
        for (int seat = 1; seat <= 4; ++seat) {
            const std::string &c = cards[seat - 1], &b = cards[best - 1];
            const bool beats = suit(c) == suit(b) ? Rank(c) > Rank(b) : !trump.empty() && suit(c) == trump;
            if (beats) best = seat;
        }
        return best;
    }

    void OnDeal(const MessageStruct& m) {
        const std::array<const std::string*, 4> lists = {&m.s1, &m.s2, &m.s3, &m.s4};
        for (int i = 0; i < 4; ++i) hand[i] = Codes(*lists[i]);
        tricksInHand = 0;
        trick.clear();
        toMove = handLeader;
        giftOffset = 0;
        trump = room.typeGame == 0 ? "C" : "";
        if (uno()) {
            openCard = top = hand[3].back();
            hand[3].pop_back();
            pending = 0;
            CheckUnoCards(m);
        } else {
            CheckAllCards(m, {});
        }
        for (const auto& h : hand)
            if (h.size() != (uno() ? 7u : 13u)) Fail(m, "hand of " + std::to_string(h.size()));
    }

    void OnBidEnd(const MessageStruct& m) {
        trump = m.s2;
        if (m.s1 == "N") handLeader = 0; // dealt again, and led by the next seat of the game

        if (room.typeGame == 1) {
            const std::vector<std::string> x = TextFields::Split(m.x, ':');
            int declarers = 0;
            for (int seat = 1; seat <= 4; ++seat) {
                if (x[8 + seat] != "-1") {
                    declarers++;
                    toMove = seat;
                }
            }
            if (declarers != 1 || trump.size() != 1) Fail(m, "contract of the hand");
        }
        const std::vector<std::string> moves = Codes(m.s3);
        if (!moves.empty() && moves.size() != 24) Fail(m, "gift of " + std::to_string(moves.size() / 2));
        std::vector<std::pair<std::string, int>> gifts;
        for (std::size_t k = 0; k + 1 < moves.size(); k += 2) {
            const std::string& card = moves[k];
            const int giver = [&] {
                for (int s = 1; s <= 4; ++s)
                    if (Holds(s, card)) return s;
                return 0;
            }();
            const int receiver = room.getPlayerNumber(std::stoi(moves[k + 1]));
            if (giver == 0 || giver == receiver) {
                Fail(m, "gift of a card not held: " + card);
                continue;
            }
            Take(giver, card);
            gifts.emplace_back(card, receiver);
            const int offset = (receiver - giver + 4) % 4;
            if (k > 0 && offset != giftOffset) Fail(m, "gifts in two directions");
            giftOffset = offset;
        }
        for (const auto& [card, receiver] : gifts) hand[receiver - 1].push_back(card);
    }

    void OnPlay(const MessageStruct& m) {
        const int seat = room.getPlayerNumber(m.PlayerTarget);
        const std::string& card = m.s1;
        if (uno()) direction = m.i2;
        CheckTurn(m, seat);
        if (!Holds(seat, card)) return Fail(m, "card not in hand");
        if (uno()) {
            if (!UnoPlayable(card)) Fail(m, "card not playable on " + top);
            top = card;
            if (card.back() == 'T') pending += 2;
            if (card == "WF") pending += 4;
        } else {
            if (m.playerOrder == 1) {
                led = card.substr(card.size() - 1);
                trickLeader = seat;
            } else if (!FollowsSuit(seat, card))
                Fail(m, "suit not followed");
            trick.push_back(card);
        }
        Take(seat, card);
    }

    void OnDraw(const MessageStruct& m) {
        const int seat = room.getPlayerNumber(m.i1);
        CheckTurn(m, seat);
        for (const std::string& card : hand[seat - 1])
            if (UnoPlayable(card)) Fail(m, "drew while holding " + card);
        if (pending <= 0) pending = 1;
        const std::vector<std::string> cards = Codes(m.s1);
        pending -= static_cast<int>(cards.size());
        if (static_cast<int>(cards.size()) != m.i2) Fail(m, "count of drawn cards");
        for (const std::string& card : cards) hand[seat - 1].push_back(card);
        CheckUnoCards(m);
    }

    void OnTrickEnd(const MessageStruct& m) {
        if (uno()) return Fail(m, "a trick end in Uno");
        std::vector<std::string> shown = {m.s1, m.s2, m.s3, m.s4};
        std::sort(shown.begin(), shown.end());
        std::sort(trick.begin(), trick.end());
        if (trick.size() != 4 || shown != trick)
            Fail(m, "trick of " + std::to_string(trick.size()) + " cards");
        const int winner = Winner({m.s1, m.s2, m.s3, m.s4}, trickLeader);
        if (m.PlayerTarget != winner) Fail(m, "trick won by seat " + std::to_string(winner));
        toMove = winner;
        trick.clear();
        led.clear();
        tricksInHand++;
    }

    void OnHandEnd(const MessageStruct& m) {
        hands++;
        handsInGame++;
        if (m.handNo != handNo) Fail(m, "hand end names hand " + std::to_string(m.handNo));
        if (uno())
            CheckUnoCards(m);
        else if (tricksInHand != 13)
            Fail(m, std::to_string(tricksInHand) + " tricks in the hand");
        // Leekha gifts go one, two, three seats on, then a hand without gift, and again.
        if (room.typeGame >= 2 && room.typeGame <= 5) {
            if (lastGiftOffset >= 0 && giftOffset != (lastGiftOffset + 1) % 4)
                Fail(m, "gift direction out of turn");
            lastGiftOffset = giftOffset;
        }
        CheckScores(m);
        if (m.s2 == "O") {
            games++;
            maxHandsInGame = std::max(maxHandsInGame, handsInGame);
            handsInGame = 0;
        }
    }

    void CheckScores(const MessageStruct& m) {
        const std::vector<std::string> values = TextFields::Split(m.x, ':');
        if (values.size() != 23 || !values.back().empty())
            return Fail(m, "scores text of " + std::to_string(values.size()));
        for (int seat = 1; seat <= 4; ++seat)
            if (values[4 + seat] != std::to_string(room.CG.getPlayerScore(seat)))
                Fail(m, "game score in scores text");
        const std::vector<std::string> entries = TextFields::Split(m.s1, '*');
        if (entries.size() != 4) return Fail(m, "ranking of " + std::to_string(entries.size()));
        const bool highWins = room.typeGame <= 1;
        std::set<int> ids;
        int prevScore = 0, prevRank = 0;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const std::vector<std::string> f = TextFields::Split(entries[k], ':');
            if (f.size() != 4) return Fail(m, "ranking entry " + entries[k]);
            const int id = std::stoi(f[0]), score = std::stoi(f[1]), rank = std::stoi(f[2]);
            ids.insert(id);
            if (score != room.CG.getPlayerScore(room.getPlayerNumber(id)))
                Fail(m, "ranking score of " + f[0]);
            if (k > 0 && (highWins ? score > prevScore : score < prevScore)) Fail(m, "ranking order");
            const int expectedRank = k > 0 && score == prevScore ? prevRank : static_cast<int>(k) + 1;
            if (rank != expectedRank) Fail(m, "rank of " + f[0]);
            if (k == 0 && f[3] != "O") Fail(m, "first of the ranking is no winner");
            prevScore = score;
            prevRank = rank;
        }
        if (ids.size() != 4) Fail(m, "ranking ids");
    }
};

} // namespace kerno
