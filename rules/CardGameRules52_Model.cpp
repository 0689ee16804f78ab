/*
 * Keeps the deck tables and the state of a game, and decides which card may be played and which
 * one wins. FindInDeck() turns a card code into an index from 0 to 51, and that index is shared by
 * deckTable(), player_no, trick, first_player and the other per-card arrays. typeGame selects one
 * of two decks and so how a code is read, which is why it must be set before any lookup. Seats are
 * numbered 1 to 4 while per-seat arrays start at 0. A trick value of 0 marks a card that has not
 * been played.
 */
#include "rules/CardGameRules52.h"

#include <algorithm>
#include <cctype>

namespace kerno {

namespace {

// The order is the strength: position plus 1 is the weight in points, so "1" beats "R" by 13 to
// 12.
constexpr std::array<const char*, 13> kRanks = {"2", "3",  "4", "5", "6", "7", "8",
                                                "9", "10", "V", "D", "R", "1"};
constexpr std::array<const char*, 13> kUnoSymbols = {"0", "1", "2", "3", "4", "5", "6",
                                                     "7", "8", "9", "R", "S", "T"};

// Lays out four blocks of 13, so the index is 13 * block + symbol. FindInDeck() relies on the same
// letters in the same order. "DP" is block 1, symbol 10, hence 23; "R5" in the second deck is 2 *
// 13 + 5 = 31.
std::array<std::string, 52> BuildDeck(const std::array<const char*, 13>& symbols, const char* blocks,
                                      bool symbolFirst) {
    std::array<std::string, 52> deck;
    for (int b = 0; b < 4; ++b) {
        for (int s = 0; s < 13; ++s) {
            std::string block(1, blocks[b]);
            deck[13 * b + s] = symbolFirst ? symbols[s] + block : block + symbols[s];
        }
    }
    return deck;
}

// Weights start at 1, so the 0 that getPoids() returns for an unknown code ranks below every real
// card. Slots 52 and 53 lie beyond both 52-card tables.
std::array<int, CardGameRules52::kCardSlots> BuildPoints() {
    std::array<int, CardGameRules52::kCardSlots> p{};
    for (int i = 0; i < 52; ++i) p[i] = i % 13 + 1;
    p[52] = 14;
    p[53] = 15;
    return p;
}

int PositionIn(const std::array<const char*, 13>& symbols, std::string_view symbol) {
    for (int i = 0; i < 13; ++i) {
        if (symbol == symbols[i]) return i;
    }
    return -1;
}

// Index of a code in its deck table, read from its characters; -1 when it is not a code of the table.
int FindInDeck(std::string_view card, bool uno) {
    // Three characters are needed only for "10" plus a suit: "10K" splits into block 2 and symbol
    // 8, giving 34. "XX" has the right length but no matching block, so it ends as -1.
    if (card.size() < 2 || card.size() > (uno ? 2u : 3u)) return -1;
    const std::string_view blocks = uno ? "BGRY" : "CPKT";
    const auto block = blocks.find(uno ? card.front() : card.back());
    const int symbol =
        uno ? PositionIn(kUnoSymbols, card.substr(1)) : PositionIn(kRanks, card.substr(0, card.size() - 1));
    return block == std::string_view::npos || symbol < 0 ? -1 : 13 * static_cast<int>(block) + symbol;
}

} // namespace

const std::array<std::string, 52> CardGameRules52::cardCod = BuildDeck(kRanks, "CPKT", true);
const std::array<std::string, 52> CardGameRules52::cardCodUno = BuildDeck(kUnoSymbols, "BGRY", false);
const std::array<int, CardGameRules52::kCardSlots> CardGameRules52::points = BuildPoints();
// Indexed by typeGame; GetScoreEnd() reads entries 0 to 6.
const std::array<int, 8> CardGameRules52::gameScoresEnd = {41, 31, 100, 100, 300, 200, 200, 0};

CardGameRules52::CardGameRules52() {
    for (int i = 0; i < kCardSlots; ++i) order[i] = i;
    UnoLastPlayedCards = {"B0", "XX", "XX", "XX"};
}

// ---- life cycle ----

void CardGameRules52::initCG(int type) {
    isGameOver = false;
    winnerJDPlayer = 0;
    typeGame = type;
    gamePlayingInit();
    resetScores(true);
    currentPlayer = 0;
    // Has to follow gamePlayingInit(), which sets firstPlayer to 1. isPlayableCard() later turns a
    // negative value back into 1.
    firstPlayer = -1;
    handNo = 0;
    trickNo = 0;
}

void CardGameRules52::gamePlayingInit() {
    handNo = 0;
    trickNo = 0;
    firstPlayer = 1;
    typeCardFirstPlayer.clear();
    currentPlayer = 0;
    playerOrder = 1;
    scoreAlgo = partenerPriority = scoreRisque = scoreBonus = scoreStrategy = 0;
    isallow_c = is_allow_x = playableCardsNb = 0;
    UnoNbCardToPick = 0;
    cardCount = static_cast<int>(deckTable().size());
    resetPlayedCards(0);
}

// Starts a hand without touching scorePlayer, since resetScores(false) spares it. The fill covers
// the cardCount entries set by gamePlayingInit(). Afterwards player_no is 0, which is no seat, so
// the cards must be dealt again, and order no longer holds the identity mapping from the
// constructor.
void CardGameRules52::initHand() {
    resetScores(false);
    resetBids();
    resetPlayedCards(0);
    UnoLastPlayedCards = {"B0", "XX", "XX", "XX"};
    UnoNbCardToPick = 0;
    for (auto* field : {&player_no, &trick, &playedOrder, &first_player, &cardScore, &CardScoreAlgo,
                        &partener_PriorityLevel, &winner_player_no, &order}) {
        std::fill_n(field->begin(), cardCount, 0);
    }
}

void CardGameRules52::resetScores(bool all) {
    resetPlayerTrickScore();
    for (int i = 0; i < 4; ++i) {
        if (all) scorePlayer[i] = 0;
        scoreTrickPlayer[i] = 0;
        bId[i] = 0;
        tarneebPlayer[i].clear();
    }
    resetPlayedCards(0);
    trickNo = 0;
    playerOrder = 1;
    winnerJDPlayer = 0;
}

void CardGameRules52::resetBids() {
    bId.fill(0);
    for (auto& t : tarneebPlayer) t.clear();
}

// j is a slot, not a seat: 1 to 3 clear that slot alone, which belongs to seat j + 1. Any other
// value, such as 0, clears all four slots and the scored cards too.
void CardGameRules52::resetPlayedCards(int j) {
    strPlayedCards.clear();
    if (j >= 1 && j <= 3) {
        playedCards[j].clear();
        playedCardsId[j].clear();
        return;
    }
    for (int i = 0; i < 4; ++i) {
        playedCards[i].clear();
        playedCardsId[i].clear();
        strPlayerScoredCards[i].clear();
    }
}

void CardGameRules52::resetPlayerTrickScore() {
    scoreTrickPlayer13.fill(0);
}

// ---- card queries ----

const std::array<std::string, 52>& CardGameRules52::deckTable() const {
    return typeGame == 6 ? cardCodUno : cardCod;
}

// Returns a view into card, so the string passed in must outlive the result. "10K" gives "K"; in
// the second deck "R5" gives "R".
std::string_view CardGameRules52::getType(std::string_view card) const {
    if (card.size() <= 1) return {};
    if (typeGame == 6) return card.size() >= 3 ? card.substr(1) : card.substr(0, 1);
    return card.substr(card.size() - 1);
}

int CardGameRules52::getPoids(std::string_view card) const {
    const int i = FindInDeck(card, typeGame == 6);
    return i < 0 ? 0 : points[i];
}

int CardGameRules52::getCardIndex(std::string_view card) const {
    if (typeGame < 0 || typeGame > 6) return -1;
    return FindInDeck(card, typeGame == 6);
}

int CardGameRules52::getAvailablePlayerCardIndex(int p, std::string_view card) const {
    int i = getCardIndex(card);
    return i >= 0 && isInHand(i, p) ? i : -1;
}

int CardGameRules52::getPlayerNbCards(int p) const {
    int n = 0;
    for (int i = 0; i < cardCount; ++i) n += isInHand(i, p) ? 1 : 0;
    return n;
}

int CardGameRules52::getCountPlayerCard(int p) const {
    return getPlayerNbCards(p);
}

// what selects the match: 0 is the card p played in trick t, 1 a card of a trick that p led, 2 the
// card of p if it opened the trick. The lowest index wins when several match, and no match gives
// an empty string.
std::string CardGameRules52::getPlayerCard(int what, int t, int p, int /*x*/) const {
    for (int i = 0; i < cardCount; ++i) {
        if (trick[i] != t) continue;
        bool match = (what == 0 && player_no[i] == p) || (what == 1 && first_player[i] == p) ||
                     (what == 2 && player_no[i] == p && playedOrder[i] == 1);
        if (match) return deckTable()[i];
    }
    return "";
}

std::string CardGameRules52::getTrickPlayerCard(int t, int p) const {
    return getPlayerCard(0, t, p, 0);
}

// Here what == 2 filters by suit, not by playedOrder as in getPlayerCard(). With t = 0 it counts
// the unplayed cards of that suit, which is how isPlayableCard() finds out that a seat is void.
int CardGameRules52::getPlayerCardCount(int what, int t, int p, int /*x*/, std::string_view suit) const {
    int n = 0;
    for (int i = 0; i < cardCount; ++i) {
        if (trick[i] != t) continue;
        bool match = (what == 0 && player_no[i] == p) || (what == 1 && first_player[i] == p) ||
                     (what == 2 && player_no[i] == p && getType(deckTable()[i]) == suit);
        n += match ? 1 : 0;
    }
    return n;
}

// Scans in index order, so the same hand gives the same card each time. An empty hand gives "B0".
std::string CardGameRules52::getPlayerRandomCard(int p) const {
    for (int i = 0; i < cardCount; ++i) {
        if (isInHand(i, p)) return deckTable()[i];
    }
    return "B0";
}

void CardGameRules52::changeCardPlayer(std::string_view card, int p) {
    int i = getCardIndex(card);
    if (i >= 0) player_no[i] = p;
}

// The leaders are read first because the second loop wipes the trick numbers used to find them.
// player_no is left alone, so the cards become unplayed again for the same seats. Returns the
// leader of t1, else of t2, else seat 1.
int CardGameRules52::undoTrick(int t1, int t2) {
    int lead1 = 0, lead2 = 0;
    for (int i = 0; i < cardCount; ++i) {
        if (trick[i] == t1) lead1 = first_player[i];
        if (trick[i] == t2) lead2 = first_player[i];
    }
    for (int i = 0; i < cardCount; ++i) {
        if (trick[i] >= t1 && trick[i] <= t2) trick[i] = 0;
    }
    if (lead1 != 0) return lead1;
    return lead2 != 0 ? lead2 : 1;
}

// ---- seats ----

int CardGameRules52::wrapSeat(int p) const {
    if (p <= 0) return 4;
    if (p >= 5) return 1;
    return p;
}

int CardGameRules52::getNextPlayer(int p) const {
    return wrapSeat(p + rotation_sens);
}

int CardGameRules52::getPreviousPlayer(int p) const {
    return wrapSeat(p - rotation_sens);
}

int CardGameRules52::getNextNbPlayer(int p, int n) const {
    for (int i = 0; i < n; ++i) p = getNextPlayer(p);
    return p;
}

int CardGameRules52::getPreviousNbPlayer(int p, int n) const {
    for (int i = 0; i < n; ++i) p = getPreviousPlayer(p);
    return p;
}

int CardGameRules52::getPartner(int p) const {
    if (!isGamePartnership() || !isSeat(p)) return 0;
    // Pairs 1 with 3 and 2 with 4. The 0 returned above is no seat, so callers must not use it as
    // an index.
    return (p + 1) % 4 + 1;
}

// ---- trick rules ----

bool CardGameRules52::isPlayableCard(int p, std::string_view card) {
    // Here playability is read from cardScore, so those scores must be up to date; p plays no
    // part.
    if (typeGame == 6) {
        int i = getCardIndex(card);
        return i >= 0 && cardScore[i] >= 0;
    }
    std::string upper(card);
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (getAvailablePlayerCardIndex(p, upper) < 0) return false;
    if (firstPlayer < 0) firstPlayer = 1;
    if (playerOrder <= 1) return true;
    const std::string& led = playedCards[wrapSeat(firstPlayer) - 1];
    if (led.empty()) return true;
    const std::string_view ledType = getType(led);
    return ledType == getType(upper) || getPlayerCardCount(2, 0, p, 0, ledType) == 0;
}

// Positive means card1 wins. Trump is tested first, then weight within one suit, then the led
// suit. Two discards of different suits compare by weight, but only a lighter card1 gives a
// result: with hearts led and no trump among them, "5K" against "9T" gives -1 and the reverse
// gives 0.
int CardGameRules52::comapre2Cards(std::string_view led, std::string_view card1,
                                   std::string_view card2) const {
    const std::string_view t1 = getType(card1), t2 = getType(card2);
    if (t1 == Tarneeb && t2 != Tarneeb) return 1;
    if (t1 != Tarneeb && t2 == Tarneeb) return -1;
    if (t1 != led && t2 != led && led == Tarneeb) return 0;
    const int w1 = getPoids(card1), w2 = getPoids(card2);
    if (t1 == t2) return w1 > w2 ? 1 : (w1 < w2 ? -1 : 0);
    if (t1 == led) return 1;
    if (t2 == led) return -1;
    return w1 < w2 ? -1 : 0;
}

// Plays off c1 against c2 and c3 against c4, then the two winners, and returns the winning place,
// or 0 if all are empty. A result that is not positive favours the later card. With hearts led and
// spades as Tarneeb, "5C", "9C", "1K", "2C" leaves c2 and c4, and the nine wins as 2.
int CardGameRules52::comapre4Cards(std::string_view led, std::string_view c1, std::string_view c2,
                                   std::string_view c3, std::string_view c4) const {
    if (c1.empty() && c2.empty() && c3.empty() && c4.empty()) return 0;
    const int a = comapre2Cards(led, c1, c2);
    const int b = comapre2Cards(led, c3, c4);
    if (a == 0 && b == 0) return 3;
    if (a > 0 && b > 0) return comapre2Cards(led, c1, c3) > 0 ? 1 : 3;
    if (a > 0) return comapre2Cards(led, c1, c4) > 0 ? 1 : 4;
    if (b > 0) return comapre2Cards(led, c2, c3) > 0 ? 2 : 3;
    return comapre2Cards(led, c2, c4) > 0 ? 2 : 4;
}

std::string CardGameRules52::getTarneebG(std::string_view suit) {
    if (suit == "P") return "\u2660";
    if (suit == "T") return "\u2663";
    if (suit == "K") return "\u2666";
    return "\u2665";
}

} // namespace kerno
