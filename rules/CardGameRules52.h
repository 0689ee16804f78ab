#pragma once

#include "protocol/DataManager.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kerno {

// Rules engine of one table: card model, legal plays, trick winner, points, scores and robot play.
// The room reads and writes the public fields directly; the engine never advances turns itself.
class CardGameRules52 {
public:
    static constexpr int kCardSlots = 54;

    // ---- static data, shared by every table ----
    static const std::array<std::string, 52> cardCod;    // 2C..1C, 2P..1P, 2K..1K, 2T..1T
    static const std::array<std::string, 52> cardCodUno; // B0..BT, G0..GT, R0..RT, Y0..YT
    static const std::array<int, kCardSlots> points;     // weight by card index
    static const std::array<int, 8> gameScoresEnd;       // score that ends a game, by game type

    // ---- per-card state, by card index (only indexes below cardCount are used) ----
    std::array<int, kCardSlots> player_no{};
    std::array<int, kCardSlots> trick{};
    std::array<int, kCardSlots> playedOrder{};
    std::array<int, kCardSlots> first_player{};
    std::array<int, kCardSlots> cardScore{};
    std::array<int, kCardSlots> CardScoreAlgo{};
    std::array<int, kCardSlots> partener_PriorityLevel{};
    std::array<int, kCardSlots> winner_player_no{};
    std::array<int, kCardSlots> order{};

    // ---- per-table state (arrays by seat are indexed seat - 1) ----
    int typeGame = 0;
    int cardCount = 52;
    int handNo = -1;
    int trickNo = 0;
    int firstPlayer = 1;
    int currentPlayer = 0;
    int playerOrder = 1;
    std::string typeCardFirstPlayer;
    std::string Tarneeb = "C";
    int tarneebPlayerBider = 4;
    int rotation_sens = 1;
    std::array<std::string, 4> playedCards;
    std::array<std::string, 4> playedCardsId;
    std::array<int, 4> scorePlayer{};
    std::array<int, 13> scoreTrickPlayer{};
    std::array<int, 13> scoreTrickPlayer13{};
    std::array<int, 4> bId{};
    std::array<std::string, 4> tarneebPlayer;
    std::string LeekhaSens = "R";
    std::array<std::vector<std::pair<std::string, int>>, 4> LeekhaGift;
    int winnerJDPlayer = 0;
    int UnoNbCardToPick = 0;
    std::vector<std::string> UnoLastPlayedCards; // newest first
    bool isGameOver = false;
    bool isAmWinner = false;
    std::string strWinnerMsg;

    // Scratch results of the last robot scoring.
    int scoreAlgo = 0;
    int partenerPriority = 0;
    int scoreRisque = 0;
    int scoreBonus = 0;
    int scoreStrategy = 0;
    int isallow_c = 0;
    int is_allow_x = 0;
    int playableCardsNb = 0;

    // Diagnostics.
    bool isDebug_CG = false;
    int paramDebug = 0;
    int paramDebugScoredCard = 0;
    std::string strCardDebug;
    std::array<std::string, 4> strPlayerScoredCards;
    std::string strMessage;
    std::string strPlayedCards;
    std::string strDebug1;
    std::string strDebug2;
    std::string logTxt;
    int idDebugMsg = 0;
    std::string newLine = "\n";
    bool flag_CanP4Play = false;

    CardGameRules52();

    // ---- life cycle ----
    void initCG(int type);
    void gamePlayingInit();
    void initHand();
    void resetScores(bool all);
    void resetBids();
    void resetPlayedCards(int j);
    void resetPlayerTrickScore();

    // ---- card queries ----
    // Deck table of this table's game type.
    const std::array<std::string, 52>& deckTable() const;
    // The suit (Uno: colour) part of a code, a view into card.
    std::string_view getType(std::string_view card) const;
    int getPoids(std::string_view card) const;
    int getCardIndex(std::string_view card) const;
    bool isInHand(int index, int p) const { return player_no[index] == p && trick[index] == 0; }
    int getAvailablePlayerCardIndex(int p, std::string_view card) const;
    int getPlayerNbCards(int p) const;
    int getCountPlayerCard(int p) const;
    std::string getPlayerCard(int what, int t, int p, int x) const;
    std::string getTrickPlayerCard(int t, int p) const;
    int getPlayerCardCount(int what, int t, int p, int x, std::string_view suit) const;
    std::string getPlayerRandomCard(int p) const;
    void changeCardPlayer(std::string_view card, int p);
    int undoTrick(int t1, int t2);

    // ---- seats ----
    int getNextPlayer(int p) const;
    int getPreviousPlayer(int p) const;
    int getNextNbPlayer(int p, int n) const;
    int getPreviousNbPlayer(int p, int n) const;
    int getPartner(int p) const;
    bool isGamePartnership() const { return typeGame == 0 || typeGame == 1; }

    // ---- trick rules ----
    bool isPlayableCard(int p, std::string_view card);
    int comapre2Cards(std::string_view led, std::string_view card1, std::string_view card2) const;
    int comapre4Cards(std::string_view led, std::string_view c1, std::string_view c2, std::string_view c3,
                      std::string_view c4) const;
    static std::string getTarneebG(std::string_view suit);

    // ---- points, scores and end of game ----
    double getCardPoints(std::string_view card) const;
    double getTrickPoints() const;
    bool isLeekhaCard(std::string_view card, std::string_view leekhaCard) const;
    void addPlayerTrickScore(int player, int pts);
    int getPlayerTrickScore(int player) const;
    int getWinnerLastTrick() const;
    int getPlayerScore(int player) const;
    void setPlayerScore(int player, int value);
    void addPlayerScore(int player);
    int GetScoreEnd() const;
    int verifyGameOver();
    bool isBestScore(int player) const;
    std::string isBestScoreStr(int p) const;
    std::string isBidWarnning(int pl) const;
    int isSpecialCardUsed(std::string_view playedCard) const;

    // ---- Uno ----
    void AddUnoCardToPick(int nb);
    void SetUnoCardToPick(int nb);
    int GetUnoNbCardToPick() const { return UnoNbCardToPick; }
    void ChangeLastPlayedCard(std::string_view c);
    std::string GetLastPlayedCard() const;
    int getUnoCardPoint(std::string_view card) const;
    int scoreUnoCard(std::string_view card_to_score);
    void calculUnoScore();

    // ---- robot play (bidding, card choice, strategies) ----
    // Bids; outside seats 1-4 the getter gives 0 and the setter does nothing.
    int getPlayerBid(int player) const;
    void setPlayerBid(int player, int value);
    int getPlayerMinBid(int p) const;
    // The four 400 bids together are enough to play the hand.
    bool isTotalBidsOK() const;
    int calculateBid_400(int p);
    // -1 = pass; also stores the trump the seat would name.
    int calculateBid_Tarneeb(int p);

    // The best card of currentPlayer's hand ("" when an Uno seat has nothing to play).
    std::string scoreCards();
    int partenerPriorityLevel(int pl) const;
    int partenerPriorityLevelTarneeb(int pl) const;
    int partenerPriorityLevel400(int pl) const;
    int partenerPriorityLevelLeekha(int) const { return 0; }

    // Counting over the real hands ("in hand": held and not yet played).
    int getCountPlayerType(int pl, std::string_view typ) const;
    int getCountTrickPlayerType(int t, int pl, std::string_view typ) const;
    int getCountPlayerTypePoidsGreater(int pl, std::string_view typ, int poids) const;
    int getCountPlayerTypePoidsLower(int pl, std::string_view typ, int poids) const;
    bool doesOthersHaveCardGreater(int p, std::string_view c, int op) const;
    bool doesMyPartenerHaveTheBestCard(int Me, std::string_view MyCard) const;
    double getHowManyTricksPlayerCanWin(int pl) const;

    // Score of one card of currentPlayer's hand; scoreAlgo names the deciding rule.
    int scoreRules_Tarneeb_400(std::string_view card_to_score);
    int scoreLeekhaGiftCard(std::string_view card_to_score);
    int scoreRules_Leekha(std::string_view card_to_score);

    // The table as one robot decision reads it, gathered once per decision (rules/RobotView.h).
    struct RobotView;

private:
    int scoreCard(const RobotView& view, int index);
    int scoreRules_Tarneeb_400(const RobotView& view, int index);
    int scoreLeekhaGiftCard(const RobotView& view, int index);
    int scoreRules_Leekha(const RobotView& view, int index);
    int scoreCardByCode(std::string_view card, int (CardGameRules52::*rule)(const RobotView&, int));
    void logScoredCards(const std::string& lines, const std::string& best, int score, int rule) const;

public:
    // ---- end robot play ----

    // ---- random draws: one generator per thread, shared by the tables of that thread ----
    // Reseeds this thread's generator and its stream of per-call seeds, so a seeded run replays exactly.
    static void Seed(std::uint64_t seed);
    // min <= n < max; min when the range is empty.
    static int getRandomInt(int min, int max);
    // Integer part of r^biasPower * (max - min) + min with r uniform in [0, 1).
    static int GetBiasedRandom(int min, int max, double biasPower);
    // Seed for a generator made for one call; it does not draw from the shared generator.
    static std::uint64_t NextCallSeed();
    // min <= n < max from a generator made for one call: a stream started at NextCallSeed().
    static int drawFrom(std::uint64_t& stream, int min, int max);

    // ---- diagnostics ----
    // Writes only while DataManager::isDebugLog is on; the pieces are joined only then.
    template <typename... Parts> void log(const Parts&... parts) const {
        if (!DataManager::isDebugLog) return;
        std::ostringstream text;
        (text << ... << parts);
        writeLog(text.str());
    }
    std::string cardsToText() const;
    void LogCards() const;
    void LogPlayerCards(int p) const;
    void LogCardsByPlayer() const;
    void LogPlayerCardsLines(int p) const;
    void logPlayingCards(int what, int filter, std::string_view text) const;
    void deleleLogs() const {}
    static std::string getTimeStamp(int x);

    // ---- small helpers ----
    template <typename T> static T iif(bool condition, T a, T b) { return condition ? a : b; }
    static int Max3(int a, int b, int c);
    static int Max4(int a, int b, int c, int d);
    static int Max5(int a, int b, int c, int d, int e);
    static int Min4(int a, int b, int c, int d);
    static std::string Slice(std::string_view text, int start, int end);
    static std::string GetItemFromList(int i, std::string_view a, std::string_view b, std::string_view c,
                                       std::string_view d);
    static std::string Translate(std::string_view text) { return std::string(text); }

private:
    static bool isSeat(int p) { return p >= 1 && p <= 4; }
    int wrapSeat(int p) const;
    void writeLog(const std::string& text) const;
};

} // namespace kerno
