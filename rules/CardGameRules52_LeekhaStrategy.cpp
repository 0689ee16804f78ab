/*
 * Scores one candidate card for a robot seat in the Leekha variants, both for playing to a trick
 * and for passing. A LeekhaPlay is built for a single card: Decide() lets Prepare() collect
 * bonuses in B and risks in R, then hands over to the lead rules, the special-card rules or the
 * rules for the seat's place in the trick. A rule yields its number and a score, which then go
 * through Keep(); a higher score marks a more wanted card. The result depends on playerOrder,
 * trickNo and typeGame of the game object, so these must be current before scoring.
 */
#include "rules/CardGameRules52.h"
#include "rules/RobotView.h"

#include <algorithm>
#include <optional>

namespace kerno {

namespace {

using View = CardGameRules52::RobotView;
constexpr int kHearts = View::kHearts, kSpades = View::kSpades, kDiamonds = View::kDiamonds,
              kClubs = View::kClubs;
// The bare numbers in the rules below use the same scale: ten 9, jack 10, queen 11, king 12, ace
// 13. So w > 11 means king or ace, and w < 12 means queen or lower.
constexpr int kQueen = 11, kTen = 9; // weights

using Scored = View::Verdict;

// One card of the seat to play in a Leekha variant: points are bad, the queen of spades, the ten of
// diamonds (Classic) and the jack of diamonds (JD, Spot) are the special cards.
class LeekhaPlay : public View::Terms {
public:
    LeekhaPlay(const CardGameRules52& cg, const View& v, int index)
        : Terms(View::CardAt(index).weight), cg(cg), v(v), index(index), card(View::CardAt(index)),
          S(card.suit), L(v.led), W4(v.winnerWith(card)) {}

    // Meant to run once per object: Prepare() adds to B and R, so a second call would count the
    // same bonuses and risks twice. The order of the tests matters as well, because following suit
    // is settled before tactics and SpecialCards() goes before the rules by place.
    Scored Decide() {
        Prepare();
        if (cg.playerOrder <= 1) return Lead();
        if (S != L) {
            if (v.count(v.me, L) > 0) return {8000, 0};
            // Void in the led suit: a held special card must go now.
            if ((v.holderDP == v.me && index != View::kDP) || (v.holder10K == v.me && index != View::k10K))
                return {8000, 0};
        }
        is_allow_x = 1;
        if (auto special = SpecialCards()) return *special;
        if (cg.playerOrder == 2) return FollowSecond();
        if (cg.playerOrder == 3) return FollowThird();
        return FollowLast();
    }

private:
    const CardGameRules52& cg;
    const View& v;
    const int index;
    const View::Card card;
    const int S, L, W4;

    // B raises the score and R lowers it; the flag only decides whether heavier or lighter cards
    // come first. With B and R at 0 and base 1000, a jack gives 1010 with plus and 990 without.
    int signedBy(bool plus, int base) const { return B + (plus ? w : -w) - R + base; }
    // Keeps a playable card above the 0 that Decide() gives to a card that must stay in hand, even
    // when R is larger than the base.
    static int atLeast100(int score) { return std::max(100, score); }

    bool takes() const { return W4 == 4; }
    bool isDP() const { return v.specialDP && index == View::kDP; }
    bool is10K() const { return v.special10K && index == View::k10K; }
    bool isVK() const { return v.specialVK && index == View::kVK; }
    bool holdsDP() const { return v.holderDP == v.me; }
    std::array<int, 3> others() const { return {v.next, v.prev, v.face}; }

    // Some other seat is void in S and would drop the queen of spades or the ten of diamonds on it.
    bool dumpDanger() const {
        for (int seat : others()) {
            if (v.count(seat, S) == 0 && (v.holderDP == seat || v.holder10K == seat)) return true;
        }
        return false;
    }
    // Some other seat holds nothing of suit below weight w but something above it.
    bool otherOnlyAbove(int suit, int weight) const {
        for (int seat : others()) {
            // A seat void in the suit does not count, since it could discard something else. The
            // seat sought here has to cover the special card when its suit is led.
            if (v.countLower(seat, suit, weight) == 0 && v.countGreater(seat, suit, weight) > 0) return true;
        }
        return false;
    }
    bool noOtherAbove(int suit, int weight) const {
        for (int seat : others()) {
            if (v.countGreater(seat, suit, weight) > 0) return false;
        }
        return true;
    }
    // A card that would take points prefers to be low; any other card, high.
    bool plusUnlessTakingPoints() const { return !(takes() && v.tablePoints != 0); }

    // Charges and credits shared by all places in the trick. They add up: a void seat holding
    // hearts and the queen of spades costs 100 + 500. The amounts of 100 and more outweigh card
    // weight, which differs by at most 12 between two cards.
    void Prepare() {
        bool voidWithHearts = false;
        for (int seat : others())
            voidWithHearts = voidWithHearts || (v.count(seat, S) == 0 && v.count(seat, kHearts) > 0);
        if (voidWithHearts) R += 100;
        if (dumpDanger()) R += 500;
        if (takes()) R += 100 * v.tablePoints;
        // The king and ace of spades could still catch the queen while she is out. The last seat
        // is exempt because nobody plays after it.
        if (S == kSpades && w > 11 && cg.playerOrder != 4 && !holdsDP() && !v.playedDP) R += 20;
        if (cg.typeGame == 2 && S == kDiamonds && w > 9 && cg.playerOrder != 4 && !v.played10K) R += 20;
        if (v.allPoints) {
            if (S == kHearts && !v.othersHaveGreater(v.me, card, 0)) B += 2000;
            if ((index == View::k1P || index == View::kRP) && !holdsDP()) B += 2100;
            if (index == View::kDP && holdsDP()) B += 2100;
        }
    }

    Scored Lead() {
        for (int seat : others()) {
            // A void seat has no greater card either, so it moves both totals, 250 against and 200
            // for. A seat with only lower cards of the suit just adds the 200.
            if (v.count(seat, S) == 0) R += 250;
            if (v.countGreater(seat, S, w) == 0) B += 200;
        }
        const int trickNo = cg.trickNo;
        // The spade counts split at the queen: jack and lower against queen and higher. The
        // diamond counts split between ten and jack, so the ten itself counts as low.
        const int lowSpades = v.countLower(v.me, kSpades, 11), highSpades = v.countGreater(v.me, kSpades, 10);
        const int lowDiamonds = v.countLower(v.me, kDiamonds, 10);
        const int highDiamonds = v.countGreater(v.me, kDiamonds, 9);
        // From the fifth trick on, the queen is led if some seat has only spades above her,
        // because that seat must follow with the king or ace. The ten of diamonds works the same
        // way. The jack is the reverse and is led when no other seat can beat it.
        if (isDP() && trickNo >= 5 && otherOnlyAbove(kSpades, kQueen)) return {1101, flat(2000)};
        if (is10K() && trickNo >= 5 && otherOnlyAbove(kDiamonds, kTen)) return {1102, flat(2000)};
        if (isVK() && trickNo >= 5 && noOtherAbove(kDiamonds, w)) return {1103, flat(2000)};
        if (S == kSpades && !holdsDP() && v.specialDP && highSpades == 0 && lowSpades > 1)
            return {1105, high(1500)};
        if (S == kDiamonds && v.holder10K != v.me && cg.typeGame == 2 &&
            (highDiamonds == 0 || lowDiamonds > 1))
            return {1106, high(1400)};
        if (S == kDiamonds && v.holderVK == v.me && index != View::kVK && v.count(v.me, kDiamonds) > 1)
            return {1107, high(1100)};
        if (S == kHearts && v.countGreater(v.me, kHearts, 9) < v.countLower(v.me, kHearts, 10))
            return {1108, low(1500)};
        if (trickNo <= 2 && S == kClubs) return {1109, high(1000)};
        return {1111, high(900)};
    }

    // A special card on the table or in the candidate's place.
    std::optional<Scored> SpecialCards() {
        // The table is judged before the candidate itself. A branch that changes B or R also
        // returns, so std::nullopt leaves the totals of Prepare() intact for the Follow rules.
        if (v.tableDP) {
            if (takes()) return Scored{9001, atLeast100(low(900))};
            // Below the queen the highest spade is preferred, above her the lowest: before B and
            // R, a jack gets 1010 and a king 988.
            if (S == kSpades) return Scored{9002, atLeast100(signedBy(w < 11, 1000))};
            if (S == kHearts) B += 200;
            if (S == kClubs) B += 100;
            return Scored{9003, high(1000)};
        }
        if (v.table10K) {
            if (takes()) return Scored{9004, atLeast100(low(900))};
            return Scored{9005, atLeast100(signedBy(w < 9, 1000))};
        }
        if (v.tableVK) return Scored{9006, atLeast100(high(2000))};
        if (isDP()) {
            if (otherOnlyAbove(kSpades, kQueen)) {
                if (takes()) R += 1000;
                return Scored{9101, atLeast100(flat(500))};
            }
            if (takes()) return Scored{9103, atLeast100(low(1000))};
            return Scored{9102, atLeast100(high(900))};
        }
        if (is10K()) {
            if (otherOnlyAbove(kDiamonds, kTen)) {
                if (takes()) R += 1100;
                return Scored{9201, flat(2000)};
            }
            return Scored{9202, signedBy(!takes(), 1000)};
        }
        // noOtherAbove() looks at the other seats, so takes() is still needed to tell whether the
        // jack beats what already lies on the table.
        if (isVK() && L == kDiamonds && noOtherAbove(kDiamonds, w)) {
            if (!takes()) R += 2000;
            return Scored{9301, atLeast100(flat(2500))};
        }
        return std::nullopt;
    }

    // High spades are safe to shed while the queen of spades is elsewhere and spades are not led.
    std::optional<Scored> ShedHighSpade(int rule) const {
        // Each spade below the queen costs 30, so with three of them the score drops by 90, and a
        // king or ace with few low spades beside it goes sooner.
        if (L != kSpades && !holdsDP() && (index == View::kRP || index == View::k1P))
            return Scored{rule, high(1200) - 30 * v.countLower(v.me, kSpades, 11)};
        return std::nullopt;
    }

    Scored FollowLast() {
        if (index == View::kVK) R += takes() ? -500 : 500;
        if (isVK() && L == kDiamonds) return {3401, high(1000)};
        if (L == kHearts && S == kHearts) return {3402, high(1000)};
        if (S == kHearts) return {3403, high(1100)};
        // The direction flips at the king: before B and R, a queen gets 1011, a king 988 and an
        // ace 987.
        if (S == kDiamonds && v.specialVK && v.holderVK != v.me) return {3404, signedBy(w < 12, 1000)};
        if (S != kSpades && v.specialDP && !holdsDP()) return {3405, atLeast100(high(1000))};
        if (dumpDanger()) return {3411, atLeast100(low(1000))};
        return {3412, atLeast100(signedBy(plusUnlessTakingPoints(), 1000))};
    }

    // In 3204 below the jack-of-diamonds adjustment cannot apply: that card is decided by the rules before.
    Scored FollowThird() {
        if (isVK()) {
            // After the third seat only v.next is still to play, so its diamonds above the jack
            // decide. The jack weighs 10, so rule 3302 subtracts and gives 990 before B and R.
            if (!takes() || v.countGreater(v.next, kDiamonds, 10) > 0) return {3302, signedBy(w < 10, 1000)};
            return {3301, flat(2000)};
        }
        if (L == kHearts && S == kHearts) return {3303, signedBy(!takes(), 1000)};
        if (S == kDiamonds && v.specialVK) return {3204, signedBy(takes(), 1000)};
        if (auto shed = ShedHighSpade(3305)) return *shed;
        if (S == kHearts) return {3306, high(1100)};
        if (dumpDanger()) return {3307, signedBy(plusUnlessTakingPoints(), 1000)};
        return {3310, signedBy(plusUnlessTakingPoints(), 1000)};
    }

    Scored FollowSecond() {
        if (isVK()) {
            // Two seats play after the second one, v.next and v.face; v.prev has led, so its hand
            // no longer matters here.
            if (takes() && v.countGreater(v.next, kDiamonds, 10) == 0 &&
                v.countGreater(v.face, kDiamonds, 10) == 0)
                return {3201, flat(2000)};
            return {3202, signedBy(w < 10, 1000)};
        }
        if (L == kHearts && S == kHearts) return {3203, signedBy(takes(), 1000)};
        if (S == kDiamonds && v.specialVK) return {3204, signedBy(takes(), 1000)};
        if (auto shed = ShedHighSpade(3205)) return *shed;
        if (S == kHearts) return {3206, high(1100)};
        if (dumpDanger()) return {3207, low(1000)};
        return {3210, signedBy(plusUnlessTakingPoints(), 1000)};
    }
};

} // namespace

int CardGameRules52::scoreRules_Leekha(std::string_view card_to_score) {
    // The name is overloaded; the parameter type of scoreCardByCode() selects which overload the
    // pointer refers to.
    return scoreCardByCode(card_to_score, &CardGameRules52::scoreRules_Leekha);
}

int CardGameRules52::scoreRules_Leekha(const RobotView& view, int index) {
    LeekhaPlay play(*this, view, index);
    const int score = play.Keep(*this, play.Decide(), 0);
    if (DataManager::isDebugLog) {
        const int me = view.me;
        if (view.allPoints) {
            log("tryToGetTotalPoints poids_c_mine=", view.heartStrength[me],
                "  poids_c_right=", view.heartStrength[view.next],
                "   poids_c_face=", view.heartStrength[view.face],
                "  poids_c_left=", view.heartStrength[view.prev]);
        }
        std::ostringstream text;
        // firstPlayer is -1 after initCG(), so isSeat() has to guard the index into playedCards.
        text << "hand=" << handNo << " first_player=" << firstPlayer
             << " first_card=" << (isSeat(firstPlayer) ? playedCards[firstPlayer - 1] : "")
             << " currentPlayer=" << me;
        if (view.allPoints) text << "<font color=#f4f127>  tryToGetTotalPoints=True</font>";
        text << "<font color=#8bddf4> card_to_score=" << cardCod[index];
        logTxt = text.str();
    }
    return score;
}

// ---- gift ----

int CardGameRules52::scoreLeekhaGiftCard(std::string_view card_to_score) {
    return scoreCardByCode(card_to_score, &CardGameRules52::scoreLeekhaGiftCard);
}

// Higher = passed first.
int CardGameRules52::scoreLeekhaGiftCard(const RobotView& v, int index) {
    const View::Card card = View::CardAt(index);
    const int S = card.suit, w = card.weight;
    auto decide = [&]() -> Scored {
        // The fewer spades around her, the sooner the queen goes. With six spades she gets 1400,
        // ahead of the ace at 1330 and the king at 1320 from rule 2; with seven she gets 1300 and
        // falls behind both.
        if (v.specialDP && index == View::kDP) return {1000, 2000 - 100 * v.count(v.me, kSpades)};
        // With two diamonds the ten gets 1300, ahead of the ace at 1230 from rule 3; with three it
        // gets 1200, just behind the queen of diamonds at 1210.
        if (v.special10K && index == View::k10K) return {2000, 1500 - 100 * v.count(v.me, kDiamonds)};
        if (v.specialVK && index == View::kVK) return {3000, 0}; // never passed
        if (v.specialVK && S == kDiamonds) return {4000, 0};     // kept to protect the jack
        if (S == kHearts) return {1, w < 9 ? w + 500 : 10 * w + 1000};
        // The queen has returned above, so w >= 12 leaves king and ace. Smaller spades get 100 and
        // stay in hand behind ordinary low cards, which start at 501.
        if (S == kSpades && v.specialDP) return {2, w >= 12 ? 10 * w + 1200 : 100};
        if (S == kDiamonds && v.special10K && w >= 11) return {3, 10 * w + 1100};
        return {10, w > 10 ? 10 * w + 900 : w + 500};
    };
    return View::Terms(w).Keep(*this, decide(), 0);
}

} // namespace kerno
