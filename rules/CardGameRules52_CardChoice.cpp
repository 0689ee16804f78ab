/*
 * Picks the card a robot seat plays. scoreCards gathers the table into one RobotView, walks the
 * seat's held cards and sends each through scoreCard, which chooses the rule by game type; the
 * highest positive score wins. The rules leave their reasoning in shared scratch fields such as
 * scoreAlgo, which are copied per card before the next one overwrites them. The partner priority
 * and counting functions below read the real hands and bids instead of the view, and change no
 * game state.
 */
#include "rules/CardGameRules52.h"
#include "rules/RobotView.h"

#include <algorithm>

namespace kerno {

namespace {

// Game types 2 to 5 share the Leekha rules.
bool IsLeekha(int type) {
    return type >= 2 && type <= 5;
}

} // namespace

// ---- choosing the card ----

std::string CardGameRules52::scoreCards() {
    const int me = currentPlayer;
    if (!isSeat(me)) {
        log("scoreCards: no seat to play, currentPlayer=", me);
        return "";
    }
    playableCardsNb = 0;
    strPlayerScoredCards[me - 1].assign(1, '=');
    const RobotView view(*this);
    const auto& deck = deckTable();
    int bestScore = 0, bestIndex = -1;
    std::string lines;
    // The seat's cards in table order, read from the view rather than by testing every card.
    for (int suit = 0; suit < 4; ++suit) {
        // Each set bit is a held rank; held & (held - 1) clears the lowest one, so ranks come in
        // rising order. Bits 1010 give rank 1, then rank 3, then the loop ends.
        for (std::uint16_t held = view.held(me, suit); held != 0; held &= held - 1) {
            const int i = 13 * suit + std::countr_zero(held);
            const int score = scoreCard(view, i);
            // A positive score marks a playable card; zero or less keeps it out of the choice.
            if (score > 0) ++playableCardsNb;
            cardScore[i] = score;
            // Has to be read right after scoreCard, before the next card replaces the scratch
            // values.
            CardScoreAlgo[i] = scoreAlgo;
            partener_PriorityLevel[i] = partenerPriority;
            first_player[i] = firstPlayer;
            playedOrder[i] = 0;
            if (paramDebugScoredCard > 0 && score > 0) {
                strPlayerScoredCards[me - 1] +=
                    deck[i] + " (" + std::to_string(score) + " - " + std::to_string(scoreAlgo) + ") - ";
            }
            if (DataManager::isDebugLog) {
                std::ostringstream line;
                // The fields must keep the order of the header line in logScoredCards.
                line << handNo << ';' << trickNo << ';' << firstPlayer << ';' << me << ';' << playerOrder
                     << ';' << deck[i] << ';' << score << ';' << scoreAlgo << ';' << partenerPriority << ';'
                     << scoreRisque << ';' << scoreBonus << ';' << scoreStrategy << ';' << Tarneeb << '\n';
                lines += line.str();
            }
            // The strict comparison keeps the first card in table order when scores are equal.
            if (score > bestScore) {
                bestScore = score;
                bestIndex = i;
            }
        }
    }
    if (playableCardsNb == 0) {
        bestScore = 0;
        bestIndex = -1;
        // An Uno seat may have nothing to play and returns "", while the other games need a card
        // on every turn.
        if (typeGame != 6) {
            // Nothing the rules accept: the first card of the hand goes.
            for (int i = 0; i < cardCount && bestIndex < 0; ++i) {
                if (isInHand(i, me)) bestIndex = i;
            }
            if (bestIndex >= 0) {
                playableCardsNb = 1;
                // 9999 marks a card played by this fallback, in the log and in CardScoreAlgo.
                scoreAlgo = 9999;
                CardScoreAlgo[bestIndex] = 9999;
            }
        }
    }
    const std::string best = bestIndex >= 0 ? deck[bestIndex] : "";
    logScoredCards(lines, best, bestScore, bestIndex >= 0 ? CardScoreAlgo[bestIndex] : 0);
    return best;
}

int CardGameRules52::scoreCard(const RobotView& view, int index) {
    if (IsLeekha(typeGame)) {
        // Trick 0 is the gift round: cards are scored for giving away, and each score is also kept
        // in the seat's LeekhaGift list.
        if (trickNo == 0) {
            const int score = scoreLeekhaGiftCard(view, index);
            LeekhaGift[currentPlayer - 1].emplace_back(cardCod[index], score);
            return score;
        }
        // Zero stays zero and means not playable; only a negative score is replaced, by a draw
        // from 1 to 99, since the upper bound is excluded.
        const int score = scoreRules_Leekha(view, index);
        // A rule pushed below zero by its risk still leaves the card playable, at a random low level.
        return score < 0 ? getRandomInt(1, 100) : score;
    }
    if (typeGame == 0 || typeGame == 1) return scoreRules_Tarneeb_400(view, index);
    // Uno has its own code table, read at the same index.
    if (typeGame == 6) return scoreUnoCard(cardCodUno[index]);
    scoreAlgo = 0;
    return 0;
}

// Scores one card given by its code, as scoreCards would for currentPlayer; 0 for a card not in the table.
int CardGameRules52::scoreCardByCode(std::string_view card,
                                     int (CardGameRules52::*rule)(const RobotView&, int)) {
    const int index = getCardIndex(card);
    // Uno is turned away because its cards are scored by code, not through a view and an index.
    if (index < 0 || typeGame == 6 || !isSeat(currentPlayer)) {
        log("scoreCards: cannot score card=", card, " currentPlayer=", currentPlayer);
        return 0;
    }
    // Builds a new view on each call, so scoring a whole hand this way costs far more than
    // scoreCards.
    return (this->*rule)(RobotView(*this), index);
}

void CardGameRules52::logScoredCards(const std::string& lines, const std::string& best, int score,
                                     int rule) const {
    if (!DataManager::isDebugLog) return;
    log("H;T;FP;CP;Ord;Card;Score;Algo;PP;Risque;Bonus;Strategie;Tarneeb\n", lines, std::string(60, '#'));
    log("######## Best card is ", best, " (", score, " - ", rule, ")  Player=", currentPlayer);
}

// ---- partner priority ----

int CardGameRules52::partenerPriorityLevel(int pl) const {
    if (typeGame == 1) return partenerPriorityLevelTarneeb(pl);
    if (typeGame == 0) return partenerPriorityLevel400(pl);
    return partenerPriorityLevelLeekha(pl);
}

int CardGameRules52::partenerPriorityLevelTarneeb(int pl) const {
    return pl == tarneebPlayerBider ? 5 : 3;
}

// How far a 400 seat should favour its partner, from 0 to 5. The tests run in order of precedence:
// when both partners have made their bids the answer is 0, not 5.
int CardGameRules52::partenerPriorityLevel400(int pl) const {
    const int partner = getPartner(pl);
    if (partner == 0) return 0;
    const int bid = getPlayerBid(pl), tricks = getPlayerTrickScore(pl);
    const int partnerBid = getPlayerBid(partner);
    if (getPlayerTrickScore(partner) >= partnerBid) return 0; // partner has made its bid
    if (tricks >= bid) return 5;                              // own bid made: free to help
    if (partnerBid < 5) return partnerBid == 4 ? 2 : 1;
    if (trickNo >= 5) {
        // With a bid of 4 and 2 tricks made, 2 are needed: an estimate of 2.6 gives 4 and 2.3
        // gives 2, while 1.9 falls through to the bid tests below and gives 1.
        const double canWin = getHowManyTricksPlayerCanWin(pl);
        const int needed = bid - tricks;
        if (canWin > needed + 0.5) return 4;
        if (canWin > needed) return 2;
    }
    if (bid >= 5) return 0;
    return bid == 4 ? 1 : 4;
}

// ---- counting ----

int CardGameRules52::getCountPlayerType(int pl, std::string_view typ) const {
    return getCountTrickPlayerType(0, pl, typ);
}

// An unplayed card has trick 0, so t = 0 counts the hand and a higher t counts what the seat
// played in that trick.
int CardGameRules52::getCountTrickPlayerType(int t, int pl, std::string_view typ) const {
    int n = 0;
    for (int i = 0; i < cardCount; ++i) {
        if (player_no[i] == pl && trick[i] == t && getType(deckTable()[i]) == typ) ++n;
    }
    return n;
}

int CardGameRules52::getCountPlayerTypePoidsGreater(int pl, std::string_view typ, int poids) const {
    int n = 0;
    for (int i = 0; i < cardCount; ++i) {
        if (isInHand(i, pl) && getType(deckTable()[i]) == typ && points[i] > poids) ++n;
    }
    return n;
}

int CardGameRules52::getCountPlayerTypePoidsLower(int pl, std::string_view typ, int poids) const {
    int n = 0;
    for (int i = 0; i < cardCount; ++i) {
        if (isInHand(i, pl) && getType(deckTable()[i]) == typ && points[i] < poids) ++n;
    }
    return n;
}

bool CardGameRules52::doesOthersHaveCardGreater(int p, std::string_view c, int op) const {
    const std::string_view suit = getType(c);
    const int weight = getPoids(c);
    for (int i = 0; i < cardCount; ++i) {
        if (trick[i] != 0 || getType(deckTable()[i]) != suit || points[i] <= weight) continue;
        const int holder = player_no[i];
        // A nonzero op asks about that seat alone; 0 asks about both opponents, leaving out p, its
        // partner and cards no seat holds.
        if (op != 0 ? holder == op : isSeat(holder) && holder != p && holder != getPartner(p)) return true;
    }
    return false;
}

// Follows the heaviest unplayed card of the suit outside Me's hand, starting from MyCard's weight.
// The partner has to hold that top card: an opponent's card above the partner's best makes the
// answer false.
bool CardGameRules52::doesMyPartenerHaveTheBestCard(int Me, std::string_view MyCard) const {
    const std::string_view suit = getType(MyCard);
    int bestWeight = getPoids(MyCard), holder = 0;
    for (int i = 0; i < cardCount; ++i) {
        if (trick[i] != 0 || player_no[i] == Me || getType(deckTable()[i]) != suit) continue;
        if (points[i] > bestWeight) {
            bestWeight = points[i];
            holder = player_no[i];
        }
    }
    return holder == getPartner(Me);
}

// What the seat's remaining cards are worth against the better of its two opponents, in tricks.
double CardGameRules52::getHowManyTricksPlayerCanWin(int pl) const {
    // Before trick 3 the bid itself serves as the estimate.
    if (trickNo < 3) return getPlayerBid(pl);
    const int previous = getPreviousPlayer(pl), next = getNextPlayer(pl);
    double mine = 0, left = 0, right = 0;
    // cardCod has 52 entries while the card arrays have 54 slots, hence the second bound.
    for (int i = 0; i < cardCount && i < 52; ++i) {
        if (trick[i] != 0) continue;
        const int w = points[i];
        const bool heart = cardCod[i].back() == 'C';
        const double trumpValue = w > 9 ? 0.9 : (w >= 7 ? 0.7 : 0.5);
        if (player_no[i] == pl) {
            // Side cards of weight 9 or 10 count 0.3 here but 0.1 for an opponent, and lower ones
            // 0.1 against 0. Hearts of weight 10 and 7 plus a side card of weight 11 give 0.9 +
            // 0.7 + 0.75 = 2.35.
            mine += heart ? trumpValue : (w > 10 ? 0.75 : (w >= 9 ? 0.3 : 0.1));
        } else if (player_no[i] == previous || player_no[i] == next) {
            const double value = heart ? trumpValue : (w > 10 ? 0.75 : (w >= 9 ? 0.1 : 0));
            (player_no[i] == previous ? left : right) += value;
        }
    }
    // Only the stronger opponent is subtracted, so the result goes negative when that hand
    // outweighs this one.
    const double result = mine - std::max(left, right);
    log("getHowManyTricksPlayerCanWin: ", result);
    return result;
}

} // namespace kerno
