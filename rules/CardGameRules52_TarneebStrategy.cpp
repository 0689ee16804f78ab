/*
 * Scores one card for the seat to move in 400 or Tarneeb, as a rule number plus a score built from
 * a base, the bonus B, the risk R and the card's weight. Prepare fills R and B first, then Decide
 * routes by playing order: a lead, a trump on a led suit the seat lacks, or a second, third or
 * last card. Rules are tried from top to bottom, so a later one relies on the earlier ones having
 * failed. The entry point at the end stores the verdict and its terms in the engine through Keep.
 */
#include "rules/CardGameRules52.h"
#include "rules/RobotView.h"

namespace kerno {

namespace {

using View = CardGameRules52::RobotView;

using Scored = View::Verdict;

// One card of the seat to play in 400 or Tarneeb.
class PartnershipPlay : public View::Terms {
public:
    PartnershipPlay(const CardGameRules52& cg, const View& v, int index)
        : Terms(View::CardAt(index).weight), cg(cg), v(v), card(View::CardAt(index)), S(card.suit),
          T(v.trump), L(v.led), PP(v.partnerPriority), is400(cg.typeGame == 0) {}

    Scored Decide() {
        Prepare();
        if (cg.playerOrder <= 1) return Lead();
        // Set when the seat is void in a led plain suit: a trump is then judged as a ruff, while
        // another suit goes on to the Follow methods as a discard.
        isallow_c = L != T && v.count(v.me, L) == 0 ? 1 : 0;
        if (isallow_c == 1 && S == T) return Ruff();
        is_allow_x = S == L || v.count(v.me, L) == 0 ? 1 : 0;
        // The seat still holds the led suit, so this card may not be played; R and B are left out
        // of its 0.
        if (is_allow_x == 0) return {3000, 0};
        if (cg.playerOrder == 2) return FollowSecond();
        if (cg.playerOrder == 3) return FollowThird();
        return FollowLast();
    }

private:
    const CardGameRules52& cg;
    const View& v;
    // Must stay declared before S, which is initialised from it.
    const View::Card card;
    const int S, T, L, PP;
    const bool is400;

    bool partnerHasBest() const { return v.partnerHasBest(v.me, card); }
    bool othersGreater() const { return v.othersHaveGreater(v.me, card, 0); }
    // The partner's card is winning the trick so far.
    bool partnerWinning() const { return v.winnerWith({}) == 2; }
    bool wins() const { return v.winnerWith(card) == 4; }
    // Tarneeb always helps the partner; 400 only once the seat can afford it.
    bool helpsPartner() const { return !is400 || PP >= 2; }

    void Prepare() {
        // An opponent void in this suit but holding trumps can ruff it. The net effect is -400 on
        // the score, applied once even if both can. A trump candidate cannot trigger it, since the
        // same count would have to be zero and positive.
        const bool nextRuffs = v.count(v.next, S) == 0 && v.count(v.next, T) > 0;
        const bool prevRuffs = v.count(v.prev, S) == 0 && v.count(v.prev, T) > 0;
        if (nextRuffs || prevRuffs) {
            R += 500;
            B += 100;
        }
        if (v.count(v.face, S) == 0 && helpsPartner()) B += 200;
    }

    Scored Lead() {
        const int declarer = cg.tarneebPlayerBider;
        if (S == T && (v.me == declarer || v.me == cg.getPartner(declarer))) B += 200;
        if (!is400 && S == T) R += 200;
        if (is400 && w >= 10 && partnerHasBest()) R += 220;

        // The opponents have no trumps left to draw, so base 500 puts this lead behind the
        // 1000-base ones, before R and B.
        if (S == T && v.count(v.next, T) == 0 && v.count(v.prev, T) == 0) return {1101, high(500)};
        if (PP >= 1 && v.count(v.face, T) >= 1 && v.count(v.face, S) == 0) return {1102, low(1000)};
        if (PP >= 3 && partnerHasBest()) return {1103, low(1100)};
        if (othersGreater()) {
            // True for a lone card while at least seven are in hand: 0.15 * 7 = 1.05 is above 1,
            // 0.15 * 6 = 0.9 is not. Two cards fail even at 13, where the limit is 1.95.
            const bool shortSuit = v.count(v.me, S) < 0.15 * v.handSize(v.me);
            if (v.count(v.me, T) > 0 && S != T && shortSuit) return {1104, flat(1030)};
            if (PP <= 2) return {1106, flat(800)};
            return {1105, flat(700) - (S == T ? 2 * w : w)};
        }
        return {1109, high(1000)};
    }

    // Void in the led suit, candidate is a trump.
    Scored Ruff() {
        const int order = cg.playerOrder;
        if (order == 3 && partnerWinning() && PP >= 1) {
            // c2 is the partner's card. If the last seat can top it by following suit, a low trump
            // is enough to stay ahead; if that seat can ruff, the next rule prefers a high one.
            if (v.countGreater(v.next, L, v.c2.weight) > 0) return {2301, low(1000)};
            if (v.count(v.next, L) == 0 && v.count(v.next, T) > 0) return {2302, high(1000)};
            // Base 500 ranks trumps behind FollowThird's discards, which start at 1000 or more,
            // before R and B.
            return {2303, low(500)};
        }
        if (order >= 4) {
            if (partnerWinning() && PP >= 1) return {2401, low(500)};
            if (wins()) return {2402, flat(1000)};
            return {2403, low(1000)};
        }
        if (order == 2 && PP >= 2 && is400) return {2201, low(500)};
        // Third place is the case left here: in 400, a second seat with this priority has already
        // returned through 2201.
        if (v.winnerWith(card) != 2 && PP >= 4 && is400) return {2001, high(2200)};
        // Among winning trumps the cheapest scores best; a losing one drops to base 200.
        if (wins()) return {2002, low(2000)};
        return {2003, low(200)};
    }

    Scored FollowSecond() {
        if (is400 && w >= 11 && partnerHasBest()) R += 220;
        if (PP >= 4 && is400) return {3201, low(1000)};
        if (othersGreater() && S == L) return {3202, flat(1000)};
        if (helpsPartner() && partnerHasBest() && S == L) return {3203, low(1000)};
        // In second place c3 is the lead. A discard loses to it as well, so the lowest one is
        // preferred.
        if (v.compare2(card, v.c3) < 0) return {3204, low(1000)};
        return {3205, high(1000)};
    }

    // The partner led.
    Scored FollowThird() {
        if (PP <= 0 || !v.c2.present) {
            if (othersGreater() && w >= 10) {
                if (v.compare2(v.c2, v.c3) > 0) return {3306, low(500)};
                if (v.compare2(card, v.c3) <= 0) return {3308, low(700)};
                return {3307, flat(1000)};
            }
            if (wins()) return {3309, high(1000)};
            return {3310, flat(1000)};
        }
        // Seat N cannot beat the partner's lead.
        if (PP >= 2 && partnerWinning() && !v.othersHaveGreater(v.me, v.lead, v.next))
            return {3301, low(1000)};
        // Gives up high cards, except that weights 12 and 13 are exempt until trick 7.
        if (PP >= 5 && is400 && (w < 12 || cg.trickNo > 6)) return {3302, high(1200)};
        if (L != T && (v.c2.suit == T || v.c3.suit == T)) return {3303, low(1000)};
        if (wins()) return {3304, high(1000)};
        return {3305, low(1000)};
    }

    Scored FollowLast() {
        const bool winning = partnerWinning();
        if (winning && PP >= 1) return {3401, low(1000)};
        if (!winning && PP >= 4 && is400) return {3402, high(1200)};
        if (wins()) return {3403, flat(1000)};
        return {3404, low(1000)};
    }
};

} // namespace

int CardGameRules52::scoreRules_Tarneeb_400(std::string_view card_to_score) {
    return scoreCardByCode(card_to_score, &CardGameRules52::scoreRules_Tarneeb_400);
}

int CardGameRules52::scoreRules_Tarneeb_400(const RobotView& view, int index) {
    PartnershipPlay play(*this, view, index);
    // Decide has to run before Keep, which copies out the R, B and flags that Decide fills in.
    const Scored verdict = play.Decide();
    return play.Keep(*this, verdict, view.partnerPriority);
}

} // namespace kerno
