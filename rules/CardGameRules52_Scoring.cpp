/*
 * Turns played cards into points and points into the result of a game. getTrickPoints() adds up
 * card values for the variant in typeGame, addPlayerTrickScore() books them to the winner of the
 * trick, addPlayerScore() carries the hand into scorePlayer, and verifyGameOver() compares that
 * with GetScoreEnd(). In types 2 to 5 points count against a seat, so the lowest score is the best
 * one.
 */
#include "rules/CardGameRules52.h"

#include <algorithm>

namespace kerno {

namespace {

// Value of a 400 bid; low bids are worth less once the seat has 30 points or more.
int Bid400Value(int bid, int score) {
    // Must come first, as kValue ends at 10; negative bids leave at the next test. A bid of 5 is
    // worth 10 below 30 points and 5 from there on, while 7 is worth 14 at any score.
    if (bid > 10) return 4 * bid;
    static constexpr std::array<int, 11> kValue = {0, 1, 2, 3, 4, 10, 12, 14, 16, 27, 40};
    if (bid < 5 || (score >= 30 && bid < 7)) return bid;
    return kValue[bid];
}

} // namespace

double CardGameRules52::getCardPoints(std::string_view card) const {
    const bool heart = getType(card) == "C";
    switch (typeGame) {
    case 0:
    case 1:
        // Four cards of 0.25 make a full trick worth exactly 1.
        return 0.25;
    case 2:
        if (card == "DP") return 13;
        if (card == "10K") return 10;
        return heart ? 1 : 0;
    case 3:
        if (card == "DP") return 13;
        if (card == "VK") return -10;
        return heart ? 1 : 0;
    case 4:
        if (card == "DP") return 25;
        if (card == "VK") return -30;
        // The weight plus 1 gives 2 for the two of hearts and 14 for the ace.
        return heart ? getPoids(card) + 1 : 0;
    case 5:
        return heart ? getPoids(card) + 1 : 0;
    default:
        return 0;
    }
}

double CardGameRules52::getTrickPoints() const {
    double sum = 0;
    for (const auto& card : playedCards) {
        if (!card.empty()) sum += getCardPoints(card);
    }
    return sum;
}

bool CardGameRules52::isLeekhaCard(std::string_view card, std::string_view leekhaCard) const {
    if (card != leekhaCard) return false;
    if (leekhaCard == "DP") return typeGame >= 2 && typeGame <= 4;
    if (leekhaCard == "10K") return typeGame == 2;
    if (leekhaCard == "VK") return typeGame == 3 || typeGame == 4;
    return false;
}

// Outside tricks 1 to 13 nothing is booked, so trickNo must be set before the call.
// scoreTrickPlayer13 stores the winning seat of each trick, not its points.
void CardGameRules52::addPlayerTrickScore(int player, int pts) {
    if (!isSeat(player) || trickNo < 1 || trickNo > 13) return;
    scoreTrickPlayer[player - 1] += pts;
    scoreTrickPlayer13[trickNo - 1] = player;
}

int CardGameRules52::getPlayerTrickScore(int player) const {
    return isSeat(player) ? scoreTrickPlayer[player - 1] : 0;
}

// trickNo is the trick now in progress, so the previous one sits at trickNo - 2: during trick 5,
// slot 3 holds the winner of trick 4. The value 14 is accepted so that the thirteenth can still be
// read.
int CardGameRules52::getWinnerLastTrick() const {
    if (trickNo == 1) return handNo == 1 ? 1 : firstPlayer;
    if (trickNo < 2 || trickNo > 14) return 0;
    return scoreTrickPlayer13[trickNo - 2];
}

int CardGameRules52::getPlayerScore(int player) const {
    return isSeat(player) ? scorePlayer[player - 1] : 0;
}

void CardGameRules52::setPlayerScore(int player, int value) {
    if (isSeat(player)) scorePlayer[player - 1] = value;
}

void CardGameRules52::addPlayerScore(int player) {
    if (typeGame == 1) {
        // One call settles both sides of the declarer.
        const int D = tarneebPlayerBider, P = getPartner(D);
        if (!isSeat(D)) return;
        const int bid = bId[D - 1];
        const int total = getPlayerTrickScore(D) + getPlayerTrickScore(P);
        // Both partners carry the same change. With a bid of 8 and 7 tricks made, each loses 8 and
        // each opponent gains the 6 tricks of their side; with 9 made, each partner gains 9 and
        // the opponents get nothing.
        if (total < bid) {
            setPlayerScore(D, getPlayerScore(D) - bid);
            setPlayerScore(P, getPlayerScore(P) - bid);
            const int O1 = getNextPlayer(D), O2 = getPartner(O1);
            const int others = getPlayerTrickScore(O1) + getPlayerTrickScore(O2);
            setPlayerScore(O1, getPlayerScore(O1) + others);
            setPlayerScore(O2, getPlayerScore(O2) + others);
            log("Tarneeb Score2: tarneebPlayerBider=", D, "   Bid=", bid, "   Total=", total,
                "   total_other_players=", others);
            log("other_player1=", O1, "   other_player2=", O2);
        } else {
            setPlayerScore(D, getPlayerScore(D) + total);
            setPlayerScore(P, getPlayerScore(P) + total);
            log("Tarneeb Score1: tarneebPlayerBider=", D, "   Bid=", bid, "   Total=", total);
        }
        return;
    }
    if (!isSeat(player) || typeGame < 0 || typeGame > 6) return;
    const int score = getPlayerScore(player);
    const int tricks = getPlayerTrickScore(player);
    if (typeGame == 0) {
        const int bid = bId[player - 1];
        // The value depends on the score before this hand: a missed bid of 5 takes a seat from 20
        // to 10, but from 30 only to 25.
        const int value = Bid400Value(bid, score);
        setPlayerScore(player, score + (tricks < bid ? -value : value));
        return;
    }
    if (typeGame == 6) log("Score player ", player, " avant ", score);
    setPlayerScore(player, score + tricks);
    if (typeGame == 6) log("Score player ", player, " Nb= ", tricks, "  apres ", score + tricks);
}

int CardGameRules52::GetScoreEnd() const {
    return typeGame >= 0 && typeGame <= 6 ? gameScoresEnd[typeGame] : 0;
}

int CardGameRules52::verifyGameOver() {
    const int E = GetScoreEnd();
    log("========== verifyGameOver ==========");
    for (int n = 1; n <= 4; ++n) log("Player ", n, ":", "p", n, " Score:", getPlayerScore(n));
    const auto& s = scorePlayer;
    if (typeGame == 0) {
        for (int n = 1; n <= 4; ++n) {
            const int m = getPartner(n);
            const int o1 = getNextPlayer(n), o2 = getPartner(o1);
            // The seat needs the end score itself, a partner who is not below 0, and a lead over
            // both opponents. Seats are tried in order, so the lower number is returned if both
            // partners qualify.
            if (s[n - 1] >= E && s[m - 1] >= 0 && s[n - 1] > s[o1 - 1] && s[n - 1] > s[o2 - 1]) {
                strWinnerMsg = "The winners arep" + std::to_string(n) + "andp" + std::to_string(m);
                isGameOver = true;
                isAmWinner = n == 2 || n == 4;
                return n;
            }
        }
        strWinnerMsg = "Best player is \n";
        for (int n = 1; n <= 4; ++n) {
            if (isBestScore(n)) strWinnerMsg += "p" + std::to_string(n) + "\n";
        }
        isGameOver = false;
        return 0;
    }
    if (typeGame < 1 || typeGame > 6 || *std::max_element(s.begin(), s.end()) < E) return 0;
    strWinnerMsg = "Game over";
    isGameOver = true;
    // Seat 4 is the one asked about. Except in type 1, the game ends when the highest score
    // reaches the limit and the lowest score wins. The return value is 4 if seat 4 won, otherwise
    // 1.
    isAmWinner = typeGame == 1 ? s[3] >= E : s[3] == *std::min_element(s.begin(), s.end());
    return isAmWinner ? 4 : 1;
}

bool CardGameRules52::isBestScore(int player) const {
    if (!isSeat(player)) return false;
    const auto& s = scorePlayer;
    const int mine = s[player - 1];
    // A tie for the highest score is settled by the sums of the two sides. With 20, 20, 10, 5,
    // seat 1 has 30 against 25 and is best; seat 2 is not. getPartner() must return a real seat
    // here, since its result is used as an index.
    if (typeGame == 0 || typeGame == 1) {
        bool strictly = true, atLeast = true;
        for (int i = 0; i < 4; ++i) {
            if (i == player - 1) continue;
            strictly = strictly && mine > s[i];
            atLeast = atLeast && mine >= s[i];
        }
        const int side = s[player - 1] + s[getPartner(player) - 1];
        const int otherSide = s[0] + s[1] + s[2] + s[3] - side;
        return strictly || (atLeast && side >= otherSide);
    }
    if (typeGame >= 2 && typeGame <= 5) return mine == *std::min_element(s.begin(), s.end());
    return false;
}

std::string CardGameRules52::isBestScoreStr(int p) const {
    return isBestScore(p) ? "O" : "N";
}

std::string CardGameRules52::isBidWarnning(int pl) const {
    if (!isSeat(pl)) return "N";
    // 14 - trickNo is the number of tricks left, including the current one. In trick 10 with 3
    // won, at most 7 can be reached, so a bid of 8 gives "O".
    if (typeGame == 0) return bId[pl - 1] > getPlayerTrickScore(pl) - trickNo + 14 ? "O" : "N";
    if (typeGame == 1) {
        const int D = tarneebPlayerBider;
        // Also covers the case of no declarer: when D is 0 no seat matches, so bId[D - 1] is never
        // reached.
        if (pl != D && pl != getPartner(D)) return "N";
        const int side = getPlayerTrickScore(pl) + getPlayerTrickScore(getPartner(pl));
        return bId[D - 1] > side - trickNo + 14 ? "O" : "N";
    }
    return "N";
}

int CardGameRules52::isSpecialCardUsed(std::string_view playedCard) const {
    const bool heart = getType(playedCard) == "C";
    switch (typeGame) {
    case 0:
        // Trump counts as special only when it is played on a lead of another suit, hence the need
        // for typeCardFirstPlayer and playerOrder to be current.
        return getType(playedCard) == Tarneeb && playerOrder > 1 && typeCardFirstPlayer != Tarneeb ? 1 : 0;
    case 2:
        if (playedCard == "DP" || playedCard == "10K") return 2;
        return heart ? 1 : 0;
    case 3:
    case 4:
        if (playedCard == "DP" || playedCard == "VK") return 2;
        return heart ? 1 : 0;
    case 5:
        return heart ? 1 : 0;
    case 6:
        if (playedCard.starts_with("W") || playedCard.ends_with("T")) return 2;
        return playedCard.ends_with("F") || playedCard.ends_with("R") || playedCard.ends_with("S") ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace kerno
