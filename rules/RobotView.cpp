/*
 * Turns the engine's card tables into bit sets by holder and suit, and answers a robot's questions
 * from them. The constructor fills the seats, rank sets, table cards, trump and led suit, and for
 * game types 2 to 5 the Leekha facts. The comparisons use that trump and led suit, while the
 * counting queries use the rank sets, which cover the hands of all four seats. Terms::Keep goes
 * the other way and writes a scored card's terms back to the engine.
 */
#include "rules/RobotView.h"

namespace kerno {

using View = CardGameRules52::RobotView;

int View::SuitId(std::string_view type) {
    if (type.empty()) return kNone;
    if (type.size() == 1) {
        switch (type[0]) {
        case 'C':
            return kHearts;
        case 'P':
            return kSpades;
        case 'K':
            return kDiamonds;
        case 'T':
            return kClubs;
        default:
            break;
        }
    }
    // held() gives an empty set for this id and for kNone, so such suits count as no cards.
    return kOther;
}

View::Card View::FromCode(const CardGameRules52& cg, std::string_view code) {
    return {SuitId(cg.getType(code)), cg.getPoids(code), !code.empty()};
}

// Members initialise in declaration order, which lets next, face and prev build on me.
View::RobotView(const CardGameRules52& cg)
    : me(cg.currentPlayer), next(cg.getNextPlayer(me)), face(cg.getNextPlayer(next)),
      prev(cg.getNextPlayer(face)), partnership(cg.isGamePartnership()), trump(SuitId(cg.Tarneeb)) {
    for (int i = 0; i < cg.cardCount && i < 52; ++i) {
        // Played cards add no bit: no branch to mispredict on a random deal.
        const unsigned unplayed = cg.trick[i] == 0 ? 1u : 0u;
        const int holder = isSeat(cg.player_no[i]) ? cg.player_no[i] : 0;
        // Index 23, for example, sets bit 10 of suit 1. Unplayed cards without a seat go to holder
        // 0.
        ranks[holder][i / 13] |= static_cast<std::uint16_t>(unplayed << (i % 13));
    }
    auto tableCard = [&](int seat) { return isSeat(seat) ? FromCode(cg, cg.playedCards[seat - 1]) : Card{}; };
    c1 = tableCard(next);
    c2 = tableCard(face);
    c3 = tableCard(prev);
    lead = tableCard(cg.firstPlayer);
    led = lead.suit;
    partnerPriority = cg.partenerPriorityLevel(me);
    // Has to come last: it reads the seats and rank sets filled above.
    if (cg.typeGame >= 2 && cg.typeGame <= 5) gatherLeekha(cg);
}

// Gives 1 when a beats b, -1 when it loses and 0 when neither is settled. Trump decides first,
// then weight within one suit, then the led suit.
int View::compare2(Card a, Card b) const {
    if (a.suit == trump && b.suit != trump) return 1;
    if (a.suit != trump && b.suit == trump) return -1;
    if (a.suit != led && b.suit != led && led == trump) return 0;
    if (a.suit == b.suit) return a.weight > b.weight ? 1 : (a.weight < b.weight ? -1 : 0);
    if (a.suit == led) return 1;
    if (b.suit == led) return -1;
    // Two different suits, neither led nor trump: a lower a gives -1, otherwise 0, so a is not
    // reported as winning.
    return a.weight < b.weight ? -1 : 0;
}

// Compares a with b and c with d, then the two winners, and returns the winning position. A tie
// within one pair, or in the final, goes to the later card. With hearts led, a and d absent, b a
// heart of weight 9 and c a heart of weight 5, b and c win their pairs and the result is 2.
int View::compare4(Card a, Card b, Card c, Card d) const {
    if (!a.present && !b.present && !c.present && !d.present) return 0;
    const int ab = compare2(a, b), cd = compare2(c, d);
    if (ab == 0 && cd == 0) return 3;
    if (ab > 0 && cd > 0) return compare2(a, c) > 0 ? 1 : 3;
    if (ab > 0) return compare2(a, d) > 0 ? 1 : 4;
    if (cd > 0) return compare2(b, c) > 0 ? 2 : 3;
    return compare2(b, d) > 0 ? 2 : 4;
}

int View::handSize(int seat) const {
    int n = 0;
    for (int suit = 0; suit < 4; ++suit) n += count(seat, suit);
    return n;
}

bool View::othersHaveGreater(int p, Card card, int op) const {
    if (op != 0) return countGreater(op, card.suit, card.weight) > 0;
    for (int seat = 1; seat <= 4; ++seat) {
        // Without partnerships partnerOf gives 0, which matches no seat, so the three other seats
        // are checked.
        if (seat != p && seat != partnerOf(p) && countGreater(seat, card.suit, card.weight) > 0) return true;
    }
    return false;
}

bool View::partnerHasBest(int p, Card card) const {
    int bestRank = -1, holder = 0;
    for (int h = 0; h <= 4; ++h) {
        if (h == p) continue;
        const std::uint16_t above = Above(held(h, card.suit), card.weight);
        // The highest set bit is the best rank above the card: bit 11 gives width 12, so 11. An
        // empty set gives -1 and cannot replace the holder.
        const int top = std::bit_width(above) - 1;
        if (top > bestRank) {
            bestRank = top;
            holder = h;
        }
    }
    // In partnership play this is false when nobody holds a higher card, because holder is still
    // 0.
    return holder == partnerOf(p);
}

int View::Terms::Keep(CardGameRules52& cg, Verdict verdict, int priority) const {
    // These fields are overwritten per call, so they describe the card kept last.
    cg.partenerPriority = priority;
    cg.scoreRisque = R;
    cg.scoreBonus = B;
    cg.scoreStrategy = 0;
    cg.isallow_c = isallow_c;
    cg.is_allow_x = is_allow_x;
    cg.scoreAlgo = verdict.rule;
    return verdict.score;
}

void View::gatherLeekha(const CardGameRules52& cg) {
    specialDP = cg.isLeekhaCard("DP", "DP");
    special10K = cg.isLeekhaCard("10K", "10K");
    specialVK = cg.isLeekhaCard("VK", "VK");
    auto holder = [&](bool special, int index) {
        // Gives 0 unless the card is special in this variant, still unplayed and held by a seat.
        return special && cg.trick[index] == 0 && isSeat(cg.player_no[index]) ? cg.player_no[index] : 0;
    };
    playedDP = specialDP && cg.trick[kDP] != 0;
    played10K = special10K && cg.trick[k10K] != 0;
    holderDP = holder(specialDP, kDP);
    holder10K = holder(special10K, k10K);
    holderVK = holder(specialVK, kVK);

    double points = 0;
    for (int seat : {next, face, prev}) {
        const std::string& code = cg.playedCards[seat - 1];
        tableDP = tableDP || (specialDP && code == "DP");
        table10K = table10K || (special10K && code == "10K");
        tableVK = tableVK || (specialVK && code == "VK");
        points += cg.getCardPoints(code);
    }
    tablePoints = static_cast<int>(points);

    for (int seat = 1; seat <= 4; ++seat) {
        // Clears the lowest set bit on each pass. Hearts at bits 0 and 12 have weights 1 and 13,
        // which gives 1 + 169 = 170.
        for (std::uint16_t hearts = held(seat, kHearts); hearts != 0; hearts &= hearts - 1) {
            const int w = std::countr_zero(hearts) + 1;
            heartStrength[seat] += w * w;
        }
    }
    const bool othersPointless = cg.scoreTrickPlayer[next - 1] < 1 && cg.scoreTrickPlayer[face - 1] < 1 &&
                                 cg.scoreTrickPlayer[prev - 1] < 1;
    // Strict comparisons: a tie with another seat rules the attempt out.
    const bool strongestHearts = heartStrength[me] > heartStrength[next] &&
                                 heartStrength[me] > heartStrength[face] &&
                                 heartStrength[me] > heartStrength[prev];
    // Bit 12 is the ace of hearts, which the seat must still hold. This relies on holderDP,
    // playedDP and heartStrength being set above.
    allPoints = cg.typeGame != 2 && othersPointless && strongestHearts && (holderDP == me || playedDP) &&
                (held(me, kHearts) >> 12 & 1) != 0;
}

} // namespace kerno
