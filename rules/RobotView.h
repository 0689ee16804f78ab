#pragma once

#include "rules/CardGameRules52.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

namespace kerno {

// What one robot decision reads from the table, gathered in a single pass over the cards so that
// scoring a whole hand does not walk the deck again for every card: the unplayed cards of every
// holder by suit (one bit per rank), the cards of the current trick, the trump, the partner priority
// and the Leekha special cards. Its queries answer exactly as the engine's counting functions and
// comapre2Cards / comapre4Cards do.
struct CardGameRules52::RobotView {
    // Suit ids: 0-3 for "C", "P", "K", "T"; kNone for the empty type (no card, no trump, no lead).
    static constexpr int kNone = -1;
    static constexpr int kOther = 4; // any other type text
    static constexpr int kHearts = 0, kSpades = 1, kDiamonds = 2, kClubs = 3;

    // Card indexes in the 52-card table: 13 x suit + rank (2 = rank 0 ... ace = rank 12).
    static constexpr int k1C = 13 * kHearts + 12;
    static constexpr int kDP = 13 * kSpades + 10, kRP = 13 * kSpades + 11, k1P = 13 * kSpades + 12;
    static constexpr int k10K = 13 * kDiamonds + 8, kVK = 13 * kDiamonds + 9;

    // A card as the comparisons see it.
    struct Card {
        int suit = kNone;
        int weight = 0;
        bool present = false;
    };
    static int SuitId(std::string_view type);
    static Card CardAt(int index) { return {index / 13, index % 13 + 1, true}; }
    static Card FromCode(const CardGameRules52& cg, std::string_view code);

    explicit RobotView(const CardGameRules52& cg);

    // ---- seats and trick ----
    int me, next, face, prev; // the seat to play, then N, F and V in playing order
    bool partnership;
    int trump, led;      // suit ids of Tarneeb and of the lead card
    Card c1, c2, c3;     // cards played in this trick by N, F and V
    Card lead;           // card played in this trick by firstPlayer
    int partnerPriority; // partenerPriorityLevel(me)

    int partnerOf(int p) const { return partnership && p >= 1 && p <= 4 ? (p + 1) % 4 + 1 : 0; }

    // comapre2Cards / comapre4Cards on the led suit of this trick.
    int compare2(Card a, Card b) const;
    int compare4(Card a, Card b, Card c, Card d) const;
    // Position that would win with x played after the cards on the table (4: x takes the trick).
    int winnerWith(Card x) const { return compare4(c1, c2, c3, x); }

    // ---- counting (holder 0 = unplayed and held by no seat) ----
    std::array<std::array<std::uint16_t, 4>, 5> ranks{};

    std::uint16_t held(int holder, int suit) const {
        return holder >= 0 && holder <= 4 && suit >= 0 && suit <= 3 ? ranks[holder][suit] : 0;
    }
    // Ranks whose weight is above / below w (weight = rank + 1).
    static std::uint16_t Above(std::uint16_t set, int w) {
        return w <= 0 ? set : w >= 13 ? 0 : set >> w << w;
    }
    static std::uint16_t Below(std::uint16_t set, int w) {
        return w <= 1 ? 0 : w >= 14 ? set : set & ((1u << (w - 1)) - 1);
    }

    int count(int seat, int suit) const { return std::popcount(held(seat, suit)); }
    int countGreater(int seat, int suit, int w) const { return std::popcount(Above(held(seat, suit), w)); }
    int countLower(int seat, int suit, int w) const { return std::popcount(Below(held(seat, suit), w)); }
    int handSize(int seat) const;
    // doesOthersHaveCardGreater(p, card, op)
    bool othersHaveGreater(int p, Card card, int op) const;
    // doesMyPartenerHaveTheBestCard(p, card)
    bool partnerHasBest(int p, Card card) const;

    // ---- scoring one card ----
    struct Verdict {
        int rule;
        int score;
    };
    // What a rule's score is built from: a base plus the bonus B minus the risk R, plus or minus the
    // card's weight w. high() prefers the higher card among cards of one rule, low() the lower, flat()
    // leaves the choice to the lowest card index.
    struct Terms {
        explicit Terms(int w) : w(w) {}
        const int w;
        int R = 0, B = 0;
        int isallow_c = 0, is_allow_x = 0;
        int high(int base) const { return w + B - R + base; }
        int low(int base) const { return B - w - R + base; }
        int flat(int base) const { return B - R + base; }
        // Leaves the verdict and its terms in the engine's scratch fields; gives the score.
        int Keep(CardGameRules52& cg, Verdict verdict, int priority) const;
    };

    // ---- Leekha ----
    bool specialDP = false, special10K = false, specialVK = false; // the variant's special cards
    bool playedDP = false, played10K = false;                      // special and already played
    int holderDP = 0, holder10K = 0, holderVK = 0;                 // seat holding it in hand, 0 = none
    bool tableDP = false, table10K = false, tableVK = false;       // special and on the table
    int tablePoints = 0;                                           // integer part of the table's points
    std::array<int, 5> heartStrength{};                            // sum of squared heart weights, by seat
    bool allPoints = false;                                        // trying to take every point

private:
    void gatherLeekha(const CardGameRules52& cg);
};

} // namespace kerno
