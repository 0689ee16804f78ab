/*
 * Runs a card hand from the deal to the scoring. srvNewGame resets the game state and calls
 * HandBegin; DistribuerCard, TrickBegin, TrickEnd and HandEnd cover the later stages. The steps
 * don't wait: they leave the next stage in status and a delay in userInterval. TrickEnd is the
 * fork, either opening the next trick itself or setting HandEnd. The steps share the card state in
 * CG, and what people need to know leaves through sendMessage, mostly with the score line of
 * getScoresText.
 */
#include "protocol/Consts.h"
#include "protocol/SortedScore.h"
#include "rules/Distribution.h"
#include "server/SrvRoom.h"

#include <algorithm>
#include <charconv>

namespace kerno {

void SrvRoom::srvNewGame() {
    isReady = false;
    if (CG.isGameOver) {
        CG.initCG(typeGame);
        // newGamePlayer remembers who opened the last game, so a game that follows a finished one
        // starts one seat further on. Without a finished game only the scores are reset and this
        // seat stays as it was.
        CG.currentPlayer = CG.getNextPlayer(newGamePlayer);
        CG.firstPlayer = CG.currentPlayer;
        newGamePlayer = CG.currentPlayer;
    } else {
        CG.resetScores(false);
    }
    CG.Tarneeb = std::string(typeGame == 0 ? "C" : "");
    CG.trickNo = 0;
    userInterval = GetUserInterval();
    sendMessage("R", Consts::EV_NEW_GAME, MessageStruct{});
    HandBegin();
    isReady = true;
}

MessageStruct SrvRoom::handMessage() const {
    MessageStruct m;
    m.handNo = CG.handNo;
    m.trickNo = CG.trickNo;
    m.playerOrder = CG.playerOrder;
    return m;
}

void SrvRoom::HandBegin() {
    CG.initHand();
    CG.handNo++;
    CG.trickNo = isUno() ? 1 : 0;
    // HandFirstPlayer lives on between hands, so each hand opens one seat after the previous one.
    HandFirstPlayer = CG.getNextPlayer(HandFirstPlayer);
    CG.firstPlayer = HandFirstPlayer;
    CG.playerOrder = 1;
    userInterval = 0.5f;
    MessageStruct m;
    m.PlayerSender = -99;
    m.PlayerTarget = -99;
    m.handNo = CG.handNo;
    m.trickNo = CG.trickNo;
    m.i1 = HandFirstPlayer;
    m.i2 = 0;
    m.x = getScoresText();
    sendMessage("R", Consts::EV_HAND_BEGIN, std::move(m));
    status = Status::CardDistribution;
}

std::vector<std::string> SrvRoom::shuffleCards() {
    const auto& table = isUno() ? CardGameRules52::cardCodUno : CardGameRules52::cardCod;
    std::vector<std::string> deck(table.begin(), table.end());
    const int n = static_cast<int>(deck.size()) - 1;
    // Online: a full Fisher-Yates shuffle; the single-mode shuffle below leaves a measurable bias.
    if (isOnline()) {
        // The bound i + 1 lets a card stay where it is. At i = n it equals the deck size, so this
        // relies on getRandomInt leaving out its upper bound.
        for (int i = n; i > 0; --i) std::swap(deck[i], deck[CardGameRules52::getRandomInt(0, i + 1)]);
        return deck;
    }
    if (CardGameRules52::getRandomInt(1, 3) == 1) {
        for (int i = n; i > 0;) {
            std::swap(deck[i], deck[CardGameRules52::getRandomInt(0, n)]);
            // Outside Tarneeb the step is 2: with 52 cards n is 51, and the walk 51, 49, ... 1
            // makes 26 swaps. Tarneeb draws a new step each time, at least 1, so the loop ends.
            i -= isTarneeb() ? CardGameRules52::getRandomInt(0, 4) + 1 : 2;
        }
    } else {
        for (int i = 0; i < n;) {
            std::swap(deck[i], deck[CardGameRules52::getRandomInt(0, n)]);
            i += isTarneeb() ? CardGameRules52::getRandomInt(0, 3) + 1 : 2;
        }
    }
    return deck;
}

void SrvRoom::DistribuerCard() {
    list_cards_in_deck = shuffleCards();
    list_cards_in_table.clear();
    std::array<std::string, 4> hands;
    const std::array<int, 4> ids = {getPlayerId(1), getPlayerId(2), getPlayerId(3), getPlayerId(4)};
    Distribution dealer;
    dealer.neutral = isOnline();
    dealer.DistribuerCard(CG, list_cards_in_deck, hands);
    MessageStruct m;
    m.i1 = ids[0];
    m.i2 = ids[1];
    m.i3 = ids[2];
    m.i4 = ids[3];
    // All four hands travel in one message, s1 to s4 matching the ids in i1 to i4. Each person's
    // copy goes through ViewFor before delivery.
    m.s1 = hands[0];
    m.s2 = hands[1];
    m.s3 = hands[2];
    m.s4 = hands[3];
    sendMessage("R", Consts::EV_CARD_DISTRIBUTION, std::move(m));
    userInterval = 5;
    status = Status::BidBegin;
}

void SrvRoom::TrickBegin() {
    // In Tarneeb the bidder opens the first trick. The test must come before the increment below,
    // because trickNo is 0 only until then.
    if (isTarneeb() && CG.playerOrder == 1 && CG.trickNo == 0) CG.firstPlayer = CG.tarneebPlayerBider;
    CG.currentPlayer = CG.firstPlayer;
    CG.trickNo++;
    CG.playerOrder = 1;
    CG.typeCardFirstPlayer.clear();
    CG.resetPlayedCards(0);
    userInterval = (isUno() ? 1.f : 2.f) + AdditionalTime;
    // The extra time is spent on one trick and then cleared, or every later trick would be delayed
    // too.
    AdditionalTime = 0;
    status = Status::PlayerHaveToPlay;
}

void SrvRoom::TrickEnd() {
    CurrentPlayerId = getPlayerId(CG.currentPlayer);
    if (isUno()) {
        // An Uno move ends the "trick" at once. While the seat that moved still holds cards the
        // turn passes on; with none left the hand is scored. unoMoverSeat must therefore be set
        // before this call, as PlayerPickCardsFromDeck does.
        if (CG.getPlayerNbCards(unoMoverSeat) > 0) {
            CG.firstPlayer = CG.getNextPlayer(CG.currentPlayer);
            TrickBegin();
        } else {
            CG.calculUnoScore();
            userInterval = 2;
            status = Status::HandEnd;
        }
        return;
    }
    // This is a reference into CG, and TrickBegin resets the played cards, so everything taken
    // from it has to be read before that call.
    const auto& played = CG.playedCards;
    const int winner = CG.comapre4Cards(CG.typeCardFirstPlayer, played[0], played[1], played[2], played[3]);
    const int points = static_cast<int>(CG.getTrickPoints());
    CG.addPlayerTrickScore(winner, points);

    // Taken before playerOrder is reset and TrickBegin raises trickNo, so the message carries the
    // numbers of the trick that just ended.
    MessageStruct m = handMessage();
    m.PlayerSender = -99;
    m.PlayerTarget = winner;
    m.i1 = points;
    m.i2 = getPlayerId(winner);
    const int bider = CG.tarneebPlayerBider;
    m.i3 = bider;
    const int partner = CG.getPartner(bider);
    // Set to 1 when the bidder's side wins a trick that brings its sum exactly to the bid. The
    // isTarneeb test comes first so that bId is not indexed by the bidder in other games.
    m.i4 = isTarneeb() && (winner == bider || winner == partner) &&
                   CG.getPlayerTrickScore(bider) + CG.getPlayerTrickScore(partner) == CG.bId[bider - 1]
               ? 1
               : 0;
    for (int seat = 1; seat <= 4; ++seat) {
        // The flag lets a jackpot be announced once, although the scores may satisfy the test
        // again on a later trick.
        if (Leekha_Jackpot(seat) != 0 && !IsLeekhaJacpotDone) {
            IsLeekhaJacpotDone = true;
            m.i4 = 1;
        }
    }
    CG.playerOrder = 1;
    CG.firstPlayer = winner;
    m.s1 = played[0];
    m.s2 = played[1];
    m.s3 = played[2];
    m.s4 = played[3];
    m.x = getScoresText();
    const bool tookJD =
        CG.isLeekhaCard("VK", "VK") && std::find(played.begin(), played.end(), "VK") != played.end();
    sendMessage("P", Consts::EV_TRICK_END, std::move(m));
    if (tookJD) CG.winnerJDPlayer = winner;
    if (CG.trickNo == 13) {
        userInterval = 2;
        status = Status::HandEnd;
    } else {
        TrickBegin();
    }
}

// Returns the score correction for a seat that took a full total, twice that total with a minus
// sign: 104 gives -208, 129 gives -258, 26 gives -52. Anything else gives 0, which TrickEnd uses
// as "no jackpot". It changes nothing, so it can be asked during play.
int SrvRoom::Leekha_Jackpot(int seat) const {
    const int t = CG.getPlayerTrickScore(seat);
    const bool tookJD = CG.winnerJDPlayer == seat;
    switch (typeGame) {
    case 5:
        return t == 104 ? -208 : 0;
    case 4:
        return t == 129 || (t == 99 && tookJD) ? -258 : 0;
    case 3:
        return t == 26 || (t == 16 && tookJD) ? -52 : 0;
    default:
        return 0;
    }
}

void SrvRoom::HandEnd() {
    // Numbering restarts here, so the hand end is message 1 and a resend can reach back no further
    // than this point.
    listMessage.clear();
    messageNo = 0;
    MessageStruct m;
    // Points are added first, because both the score text and verifyGameOver below need the new
    // totals.
    m.s1 = calculatePoints();
    m.x = getScoresText();
    const int w = CG.verifyGameOver();
    m.i2 = w >= 1 ? getPlayerId(w) : -99;
    m.s2 = std::string(CG.isGameOver ? "O" : "N");
    userInterval = settings.NewHandDelay;
    m.i3 = static_cast<int>(settings.NewHandDelay);
    m.handNo = CG.handNo; // the table shows the hand that just ended
    m.trickNo = CG.trickNo;
    sendMessage("R", Consts::EV_HAND_END, std::move(m));
    if (CG.isGameOver) {
        // Added after sending, so i3 tells the tables the plain delay without this extra.
        userInterval += isOnline() ? 10 : 3;
        status = Status::GameOver;
    } else {
        status = Status::WaintingForNewHand;
    }
}

std::string SrvRoom::calculatePoints() {
    for (int seat = 1; seat <= (isTarneeb() ? 1 : 4); ++seat) {
        CG.addPlayerScore(seat);
        CG.setPlayerScore(seat, CG.getPlayerScore(seat) + Leekha_Jackpot(seat));
    }
    struct Entry {
        int seat;
        SortedScore score;
    };
    std::vector<Entry> entries;
    for (int seat = 1; seat <= 4; ++seat) {
        SortedScore s;
        s.player_id = getPlayerId(seat);
        s.score = CG.getPlayerScore(seat);
        s.rank = 1;
        entries.push_back({seat, s});
    }
    const bool highWins = CG.isGamePartnership();
    // High scores lead in partnership games, low ones otherwise. The stable sort keeps equal
    // scores in seat order.
    std::stable_sort(entries.begin(), entries.end(), [highWins](const Entry& a, const Entry& b) {
        return highWins ? a.score.score > b.score.score : a.score.score < b.score.score;
    });
    std::string text;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        SortedScore& s = entries[k].score;
        const int seat = entries[k].seat;
        if (k == 0) {
            s.isWinner = std::string("O");
        } else {
            const SortedScore& before = entries[k - 1].score;
            // Equal scores share a rank and the next one skips: 30, 20, 20, 10 in a partnership
            // game get 1, 2, 2, 4.
            s.rank = s.score == before.score ? before.rank : static_cast<int>(k) + 1;
            const bool best =
                CG.isBestScore(seat) || (highWins && CG.isBestScore(CG.getNextNbPlayer(seat, 2)));
            s.isWinner = std::string(best ? "O" : "N");
        }
        if (k > 0) text += DataManager::MSG_SEP_PLAYER;
        text += s.Serialize();
    }
    return text;
}

// The order of fields is fixed: id of seat 1, then four each of trick scores, totals, bids, best
// marks and bid warnings, then the bidder's id. Every field, the last included, ends with the
// separator.
std::string SrvRoom::getScoresText() const {
    std::string text;
    text.reserve(96);
    auto add = [&text](std::string_view value) {
        text += value;
        text += DataManager::MSG_SEP_SCORE;
    };
    auto addNumber = [&add](int n) {
        // Twelve characters hold any 32-bit int, whose longest form has 11 with the sign.
        char digits[12];
        add(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
    };
    addNumber(getPlayerId(1));
    for (int seat = 1; seat <= 4; ++seat) addNumber(CG.getPlayerTrickScore(seat));
    for (int seat = 1; seat <= 4; ++seat) addNumber(CG.getPlayerScore(seat));
    for (int seat = 1; seat <= 4; ++seat) addNumber(CG.bId[seat - 1]);
    for (int seat = 1; seat <= 4; ++seat) add(CG.isBestScoreStr(seat));
    for (int seat = 1; seat <= 4; ++seat) add(CG.isBidWarnning(seat));
    addNumber(getPlayerId(CG.tarneebPlayerBider));
    return text;
}

void SrvRoom::PlayerPickCardsFromDeck(int user_id) {
    if (!isUno()) return;
    // The take-two and wild-four cards owed, else one; each card drawn pays one off.
    const int nb = std::max(1, CG.UnoNbCardToPick);
    CG.SetUnoCardToPick(nb);
    const int seat = getPlayerNumber(user_id);
    MessageStruct m;
    m.i1 = user_id;
    m.PlayerTarget = user_id;
    m.PlayerSender = 99;
    m.i2 = 0;
    // A short deck ends the loop early, so i2 counts the cards really drawn, not those owed.
    for (int k = 0; k < nb && !list_cards_in_deck.empty(); ++k) {
        const std::string card = list_cards_in_deck.front();
        list_cards_in_deck.erase(list_cards_in_deck.begin());
        const int index = CG.getCardIndex(card);
        CG.player_no[index] = seat;
        CG.trick[index] = 0;
        m.s1 += card + DataManager::MSG_SEP_SCORE;
        m.i2++;
        CG.AddUnoCardToPick(-1);
    }
    sendMessage("R", Consts::EV_SEND_PICKED_CARD, std::move(m));
    unoMoverSeat = seat;
    TrickEnd();
    // Set after TrickEnd, which writes its own userInterval. currentPlayer is by now the next
    // seat, and a negative id there means a robot.
    userInterval = getPlayerId(CG.currentPlayer) < 0 && userInterval != -99 ? 2.f : 4.f;
}

// An id found nowhere also yields seat 4, so a caller that must be sure compares getPlayerId of
// the result with the id.
int SrvRoom::getPlayerNumber(int user_id) const {
    for (int seat = 1; seat <= 3; ++seat)
        if (Players[seat - 1].Id == user_id) return seat;
    return 4;
}

int SrvRoom::getPlayerId(int seat) const {
    // Seats out of range give 0, so a bidder not yet known can be passed in without indexing
    // outside Players.
    if (seat < 1 || seat > 4) return 0;
    return Players[seat - 1].Id;
}

int SrvRoom::GetNbPlayers() const {
    return static_cast<int>(
        std::count_if(seats.begin(), seats.end(), [](const Seat& s) { return s.person; }));
}

} // namespace kerno
