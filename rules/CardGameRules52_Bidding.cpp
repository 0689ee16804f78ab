/*
 * Turns a seat's hand into a bid by adding up fractions of a trick per card and rounding the sum.
 * The 400 estimate takes hearts as the fixed trump, then adjusts for short suits, the partner's
 * bid and the least allowed bid. The Tarneeb estimate treats the suits alike, names the heaviest
 * as trump and gives -1 to pass. Both read the bids standing in bId, so earlier bids must be
 * stored there first; neither stores its own result.
 */
#include "rules/CardGameRules52.h"

#include <algorithm>

namespace kerno {

namespace {

// The position in kSuits is the suit's number in the card table: a card's index is 13 * suit +
// rank, with rank 0 for the 2 and 12 for the ace.
constexpr const char* kSuits = "CPKT";
constexpr int kHearts = 0, kClubs = 3;
constexpr int kAce = 12, kKing = 11, kQueen = 10, kJack = 9;

// Share of a side suit's honours lost to length: long suits get ruffed before their kings and aces win.
double LengthDiscount(int suit, int length) {
    // Hearts are trumps in 400 and lose nothing. A side ace is worth 0.9 in a suit of three, 0.7
    // in four or five, and 0.25 beyond that.
    if (suit == kHearts || length <= 2) return 0;
    if (length == 3) return 0.1;
    return length <= 5 ? 0.3 : 0.75;
}

} // namespace

// ---- bids ----

int CardGameRules52::getPlayerBid(int player) const {
    return isSeat(player) ? bId[player - 1] : 0;
}

void CardGameRules52::setPlayerBid(int player, int value) {
    if (isSeat(player)) bId[player - 1] = value;
}

int CardGameRules52::getPlayerMinBid(int p) const {
    if (typeGame == 1) {
        int least = 7;
        // Tarneeb bids climb: the least is 7, or one above the highest standing bid, so a 9 on the
        // table makes it 10.
        for (int bid : bId) least = std::max(least, bid + 1);
        return least;
    }
    // In the other games the floor follows the seat's score: 2 below 30, then 3, 4 and 5 from 30,
    // 40 and 50.
    const int score = getPlayerScore(p);
    if (score >= 50) return 5;
    if (score >= 40) return 4;
    return score >= 30 ? 3 : 2;
}

bool CardGameRules52::isTotalBidsOK() const {
    int total = 0;
    bool someoneAt30 = false;
    for (int seat = 0; seat < 4; ++seat) {
        total += bId[seat];
        someoneAt30 = someoneAt30 || scorePlayer[seat] >= 30;
    }
    log("Bid1=", bId[0], " Bid2=", bId[1], " Bid3=", bId[2], " Bid4=", bId[3]);
    log("Total BIDs=", total);
    // Twelve tricks are enough in total; eleven pass only while every seat is below 30 points.
    return total >= 12 || (total == 11 && !someoneAt30);
}

// ---- 400 ----

int CardGameRules52::calculateBid_400(int p) {
    if (!isSeat(p)) {
        log("calculateBid_400: not a seat ", p);
        return 0;
    }
    auto has = [&](int suit, int rank) { return isInHand(13 * suit + rank, p); };
    std::array<int, 4> length{};
    for (int suit = 0; suit < 4; ++suit) length[suit] = getCountPlayerType(p, std::string(1, kSuits[suit]));
    const int nC = length[kHearts];

    // Estimates one card in tricks. Covered means a higher card of the suit is held, which spares
    // a side king or queen the length discount: a king in a four-card suit counts 0.75 with the
    // ace and 0.45 without.
    auto cardValue = [&](int suit, int rank, bool covered) {
        const double d = LengthDiscount(suit, length[suit]);
        const bool hearts = suit == kHearts;
        switch (rank) {
        case kAce:
            return 1 - d;
        case kKing:
            if (hearts) return has(kHearts, kAce) ? 1.0 : 0.75;
            return covered ? 0.75 : 0.75 - d;
        case kQueen:
            if (hearts && has(kHearts, kKing)) return has(kHearts, kAce) ? 1.0 : 0.5;
            if (hearts) return covered ? 0.5 : 0.4;
            // The floor matters in suits of six or more, where 0.4 - 0.75 would turn the queen
            // into a loss.
            return covered ? 0.5 : std::max(0.4 - d, 0.0);
        case kJack:
            if (!hearts) return 0.0;
            if (nC == 1) return 0.15;
            if (nC == 2) return 0.4;
            return length[kClubs] >= 3 ? 1.0 : 0.6;
        default: // 2 to 10: only trumps count
            if (!hearts) return 0.0;
            // With up to four hearts each small one gets the same little share, 0.13 at four; with
            // more, rank decides, so the 10 gives 9 * 0.85 / 13 = 0.59.
            return nC <= 4 ? nC / 6.0 * 0.2 : (rank + 1) * 0.85 / 13;
        }
    };

    log("Player;Card;Bid");
    double total = 0;
    for (int suit = 0; suit < 4; ++suit) {
        bool covered = false; // a higher card of the suit is in hand
        // Ranks must run downwards, since covered is set by the cards already passed.
        for (int rank = kAce; rank >= 0; --rank) {
            if (!has(suit, rank)) continue;
            const double v = cardValue(suit, rank, covered);
            total += v;
            covered = true;
            log(p, ';', cardCod[13 * suit + rank], ';', v);
        }
    }
    if (nC > 0) {
        // Short side suits let the trumps score.
        for (int suit : {2, 1, 3}) {
            const char* name = suit == 2 ? "NbK" : (suit == 1 ? "NbP" : "NbT");
            if (length[suit] == 0) {
                total += 0.5;
                log(p, ';', name, "=0;", 0.5);
            } else if (length[suit] == 1) {
                total += 0.25;
                log(p, ';', name, "=1;", 0.25);
            }
        }
    }
    if (total > 4 && total < 6) {
        total += 0.35;
        log(p, ";Bid=", total);
    }
    const int partner = getPartner(p);
    if (getPlayerBid(partner) >= 5) {
        total -= 1;
        log(p, ";Partener>=5;-1");
    }
    const int least = getPlayerMinBid(p);
    if (total < least) {
        log(p, ";Bid<", least, ';', total);
        total = least;
    }
    // h is 0, 1 or 2, which varies the rounding: a total of 3.1 gives 3.86, 3.96 or 4.06, so the
    // bid is 3 or 4. A total just raised to the minimum stays there, as at most 0.96 is added.
    const int h = getRandomInt(0, 3);
    int bid = static_cast<int>(total + h / 10.0 + 0.76);
    if (getPlayerBid(partner) == 4 && bid <= 2) {
        bid = 3;
        log(p, ";Part=4;", bid);
    }
    bid = std::max(bid, least);
    log("Bid Player ", p, " is ", bid);
    return bid;
}

// ---- Tarneeb ----

int CardGameRules52::calculateBid_Tarneeb(int p) {
    if (!isSeat(p)) {
        log("calculateBid_Tarneeb: not a seat ", p);
        return 0;
    }
    std::array<int, 4> weightTotal{};
    double sum = 0;
    std::ostringstream table;
    for (int suit = 0; suit < 4; ++suit) {
        const int n = getCountPlayerType(p, std::string(1, kSuits[suit]));
        // Shorter suits carry more risk: four cards give 6 / 13 = 0.46, so a card of weight 10
        // there counts 0.54. Weights above 10 count a full trick, and no card falls below 0.25.
        const double risk = std::max((10 - n) / 13.0, 0.0);
        for (int rank = kAce; rank >= 0; --rank) {
            const int index = 13 * suit + rank;
            if (!isInHand(index, p)) continue;
            const int w = points[index];
            weightTotal[suit] += w;
            const double v = w > 10 ? 1.0 : std::max(1 - (10 - w) / 13.0 - risk, 0.25);
            sum += v;
            if (DataManager::isDebugLog)
                table << p << ';' << cardCod[index] << ';' << risk << ';' << v << '\n';
        }
        if (n == 0) sum += 1;
        if (n == 1) sum += 0.5;
    }
    // Rounds to the nearest trick, halves upwards: 6.5 becomes 7 and 6.4 stays 6.
    const int tricks = static_cast<int>(sum + 0.51);
    int trump = 0;
    for (int suit = 1; suit < 4; ++suit) {
        // On equal weight the later suit in kSuits order wins.
        if (weightTotal[suit] >= weightTotal[trump]) trump = suit;
    }
    tarneebPlayer[p - 1] = std::string(1, kSuits[trump]);

    int result = tricks;
    // Seven is the lowest Tarneeb bid, so a hand worth six tricks or fewer passes; the trump
    // stored above stays set even then.
    if (tricks <= 6) result = -1;
    for (int bid : bId) {
        if (bid >= 1 && bid >= tricks) result = -1; // never bid at or under a standing bid
    }
    log(">>> Tarneeb Bid Player ", p, " is ", result, "      Tarneeb=", tarneebPlayer[p - 1]);
    log("Player;Card;Risque;Bid\n", table.str());
    return result;
}

} // namespace kerno
