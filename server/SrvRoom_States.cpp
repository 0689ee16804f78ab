/*
 * Runs a room's game as a state machine on a clock: DoEvents adds up elapsed time and, once
 * EventTime reaches the wait, runs the step that status names. A step acts on the game, sends its
 * messages and sets the next status and the wait before it. Bids and plays come in pairs: the
 * first step works out a proposal and asks the person, the second applies his choice or a default
 * and passes the turn. The steps share CG, the proposed and chosen bid or card, and
 * CurrentPlayerId, which they refresh from the seat because its occupant can change between steps.
 */
#include "protocol/Consts.h"
#include "server/SrvRoom.h"

#include <algorithm>

namespace kerno {

// The names are indexed by the enum value, so their order must follow Status; a value of 15 or
// more comes back as its number.
std::string SrvRoom::StatusName(Status s) {
    static const std::array<const char*, 15> names = {
        "Nothing",    "BidBegin",         "PlayerHaveToBid",     "WaitingPlayerToBid",  "BidEnd",
        "TrickBegin", "PlayerHaveToPlay", "PlayerHasChosedCard", "WaitingPlayerToPlay", "TrickEnd",
        "HandBegin",  "HandEnd",          "WaintingForNewHand",  "CardDistribution",    "GameOver"};
    const auto i = static_cast<std::size_t>(s);
    return i < names.size() ? names[i] : std::to_string(static_cast<int>(s));
}

// The order of the checks is the rule here: seat holds run down even before the start or in a
// pause, then comes the online start wait, then a timed pause, and only after these the game
// itself.
void SrvRoom::DoEvents(float deltaTime) {
    RandomSource::Use use(random.get());
    // Passing -1 measures real time since the last measurement; another value lets the caller
    // drive the clock.
    if (deltaTime == -1) deltaTime = GetDeltaTime();
    clock += deltaTime;
    countDownSeats(deltaTime);
    if (isOnline() && !isReady && !isGameStarted) {
        startWait += deltaTime;
        if (startWait >= settings.StartWaitLimit) Begin();
        return;
    }
    // A pause with a negative pauseLeft skips this block and is caught by the plain return below,
    // so it lasts until something else ends it.
    if (isRoomInPause && pauseLeft >= 0) {
        pauseLeft -= deltaTime;
        if (pauseLeft > 0) return;
        log(7, "Pause of room ", room_id, " ends by itself");
        setPause(false, -1);
        return;
    }
    if (!isReady || isRoomInPause) return;
    EventTime += deltaTime;
    sinceLastEvent += deltaTime;
    // Uno steps wait 0.2 s longer: with userInterval at 1, the step runs once EventTime reaches
    // 1.2.
    if (EventTime < userInterval + (isUno() ? 0.2f : 0.f)) return;
    if (isUno() && list_cards_in_deck.empty() && !list_cards_in_table.empty()) {
        refillUnoDeck();
        // The status is kept, so the step that was due still runs, about 2 s later, after the
        // cards have gone back to the deck.
        EventTime -= 2;
        return;
    }
    // Set to zero rather than reduced by the interval, so a late call does not shorten the next
    // wait.
    EventTime = 0;
    nb_events++;
    // Uses sinceLastEvent and not EventTime, because a deck refill sets EventTime back while this
    // sum keeps the full time passed.
    lastEventTime += std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(sinceLastEvent));
    sinceLastEvent = 0;
    switch (status) {
    case Status::BidBegin:
        stepBidBegin();
        break;
    case Status::PlayerHaveToBid:
        stepPlayerHaveToBid();
        break;
    case Status::WaitingPlayerToBid:
        stepWaitingPlayerToBid();
        break;
    case Status::BidEnd:
        stepBidEnd();
        break;
    case Status::PlayerHaveToPlay:
        stepPlayerHaveToPlay();
        break;
    case Status::WaitingPlayerToPlay:
        stepWaitingPlayerToPlay();
        break;
    case Status::TrickEnd:
        TrickEnd();
        break;
    case Status::HandEnd:
        HandEnd();
        break;
    case Status::WaintingForNewHand:
        HandBegin();
        break;
    case Status::CardDistribution:
        log(2, "+++ Status.CardDistribution     userInterval=", userInterval);
        DistribuerCard();
        break;
    case Status::GameOver:
        srvNewGame();
        break;
    default:
        break;
    }
}

// Tells how long nothing will be due, by the same conditions as DoEvents; a change to the waits
// there must be made here too. An endless pause adds no limit, so without a held seat the answer
// is 1e9, and an overdue step gives 0.
float SrvRoom::TimeToNextStep() const {
    double next = 1e9;
    for (const Seat& s : seats)
        if (s.heldFor != 0) next = std::min(next, s.holdLeft);
    if (isOnline() && !isReady && !isGameStarted)
        next = std::min(next, settings.StartWaitLimit - startWait);
    else if (isRoomInPause)
        next = std::min(next, pauseLeft >= 0 ? pauseLeft : next);
    else
        next = std::min<double>(next, userInterval + (isUno() ? 0.2f : 0.f) - EventTime);
    return static_cast<float>(std::max(0.0, next));
}

// The oldest half of the pile, at most 12 cards, goes under the deck; the newest cards stay.
void SrvRoom::refillUnoDeck() {
    // The size shrinks as k grows, which ends the loop at half, rounded up: 5 cards send 3, 10
    // send 5, and from 23 on the limit of 12 applies.
    for (int k = 0; k < 12 && k < static_cast<int>(list_cards_in_table.size()); ++k) {
        const std::string card = list_cards_in_table.front();
        list_cards_in_table.erase(list_cards_in_table.begin());
        list_cards_in_deck.push_back(card);
        MessageStruct m;
        m.PlayerSender = 99;
        m.PlayerTarget = 99;
        m.s1 = card;
        sendMessage("R", Consts::EV_CARD_FROM_TABLE_TO_DECK, std::move(m));
    }
}

// A robot gets AutoDelay, plus one second when it is first in order, unless userInterval is -99. A
// person gets the play delay once trickNo is set and the bid delay before; a delay of 0 or less
// means no limit.
float SrvRoom::GetUserInterval() const {
    if (getPlayerId(CG.currentPlayer) < 0 && userInterval != -99)
        return settings.AutoDelay + (CG.playerOrder == 1 ? 1.f : 0.f);
    const float delay = CG.trickNo != 0 ? PersonPlayDelay : PersonBidDelay;
    return delay > 0 ? delay : NoTimeLimit;
}

// Each call restarts the measurement, so a second caller would take time away from DoEvents. The
// steady clock keeps changes of the system time out of the game.
float SrvRoom::GetDeltaTime() {
    const auto now = std::chrono::steady_clock::now();
    const float seconds = std::chrono::duration<float>(now - lastClock).count();
    lastClock = now;
    return seconds;
}

// 0 is what the table receives for no limit; otherwise fractions are cut, so 15.9 is sent as 15.
int SrvRoom::TimerSeconds(float interval) {
    return interval >= NoTimeLimit ? 0 : static_cast<int>(interval);
}

// Both must hold: a counter of at most 2 and the active flag. The seat is not range-checked, so
// callers pass 1 to 4.
bool SrvRoom::isSeatActive(int seat) const {
    return NbTimeNotActive[seat - 1] <= 2 && isPlayerActive[seat - 1];
}

int SrvRoom::highestBid() const {
    return *std::max_element(CG.bId.begin(), CG.bId.end());
}

// Tarneeb bids are accepted here without a test of their total; stepBidEnd sets this answer aside
// for Leekha.
bool SrvRoom::bidVerify() {
    return isTarneeb() || CG.isTotalBidsOK();
}

void SrvRoom::ChangeCurrentPlayerActive(bool b) {
    const int seat = CG.currentPlayer;
    CurrentPlayerId = getPlayerId(seat);
    // Robots and an unchanged flag stop here, so the table is told once per change;
    // CurrentPlayerId has been refreshed even then.
    if (CurrentPlayerId < 0 || seat < 1 || seat > 4 || isPlayerActive[seat - 1] == b) return;
    isPlayerActive[seat - 1] = b;
    // Clearing the counter does not make the seat active again, because isSeatActive also reads
    // the flag.
    NbTimeNotActive[seat - 1] = 0;
    log(3, ">>> Srv ChangeCurrentPlayerActive CP=", seat, " Active=", b ? "True" : "False");
    MessageStruct m;
    m.PlayerSender = -99;
    m.i1 = CurrentPlayerId;
    m.s1 = std::string(b ? "Y" : "N");
    sendMessage("R", Consts::EV_PLAYER_AUTO, std::move(m));
}

void SrvRoom::stepBidBegin() {
    CG.currentPlayer = CG.firstPlayer;
    CurrentPlayerId = getPlayerId(CG.currentPlayer);
    CG.Tarneeb.clear();
    // Uno has no bidding, so play starts in the same event without another wait.
    if (isUno()) {
        status = Status::PlayerHaveToPlay;
        stepPlayerHaveToPlay();
        return;
    }
    if (isLeekha()) {
        // An empty LeekhaSens means a hand without exchange: it goes straight to the tricks and
        // sets "R" for the next one.
        if (CG.LeekhaSens.empty()) {
            CG.LeekhaSens = std::string("R");
            TrickBegin();
            return;
        }
        for (auto& gift : CG.LeekhaGift) gift.clear();
    } else {
        choosedBid = -1;
        CG.bId.fill(0);
    }
    status = Status::PlayerHaveToBid;
    userInterval = GetUserInterval();
    stepPlayerHaveToBid();
}

void SrvRoom::stepPlayerHaveToBid() {
    const int s = CG.currentPlayer;
    const int p = getPlayerId(s);
    // The seat's own answer is checked against this id.
    CurrentPlayerId = p;
    float base = 0;
    if (isTarneeb()) {
        bestBid = CG.calculateBid_Tarneeb(s);
        // The last bidder needs no more than 7 when nobody is above 6: a hand worth 9 proposes 7,
        // which already wins.
        if (highestBid() <= 6 && CG.playerOrder == 4 && bestBid >= 8) bestBid = 7;
    } else if (isLeekha()) {
        CG.scoreCards();
        auto& gift = CG.LeekhaGift[s - 1];
        // Best scores first, because only the first three entries are proposed and given away; the
        // stable sort keeps equal scores in their earlier order.
        std::stable_sort(gift.begin(), gift.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        base = 3;
    } else {
        bestBid = CG.calculateBid_400(s);
    }
    // -1 means no answer yet; stepWaitingPlayerToBid uses it to tell a choice from a lapsed turn.
    choosedBid = -1;
    // A robot is sent no request; its proposal is simply applied after AutoDelay.
    if (p < 0) {
        status = Status::WaitingPlayerToBid;
        userInterval = settings.AutoDelay;
        return;
    }
    MessageStruct m = handMessage();
    m.PlayerTarget = p;
    m.i1 = bestBid;
    m.i2 = CG.getPlayerMinBid(s);
    if (isSeatActive(s)) {
        userInterval = PersonBidDelay > 0 ? base + PersonBidDelay : NoTimeLimit;
    } else {
        userInterval = DelayNotActive + BidExtraNotActive;
        ChangeCurrentPlayerActive(false);
    }
    m.i3 = TimerSeconds(userInterval);
    if (isLeekha()) {
        const auto& gift = CG.LeekhaGift[s - 1];
        std::string* slots[] = {&m.s1, &m.s2, &m.s3};
        for (std::size_t k = 0; k < 3 && k < gift.size(); ++k) *slots[k] = gift[k].first;
        m.s4 = CG.LeekhaSens;
        // Added before i3 is worked out again, so the countdown shown matches the real wait: with
        // PersonBidDelay at 20, an active person has 3 + 20 + 4 = 27 s. No limit stays no limit.
        if (userInterval < NoTimeLimit) userInterval += 4;
        m.i3 = TimerSeconds(userInterval);
    } else {
        m.s1 = std::to_string(getPlayerId(1));
        for (int bid : CG.bId) m.s1 += DataManager::MSG_SEP_SCORE + std::to_string(bid);
        m.s2 = CG.tarneebPlayer[s - 1];
    }
    sendMessage("P", Consts::EV_BID_YOUR_TIME_TO, std::move(m));
    status = Status::WaitingPlayerToBid;
}

void SrvRoom::stepWaitingPlayerToBid() {
    const int s = CG.currentPlayer;
    const int p = getPlayerId(s);
    CurrentPlayerId = p;
    // Raised whenever a person's bid is applied; once past 2, isSeatActive treats him as inactive.
    if (p > 0) NbTimeNotActive[s - 1]++;
    MessageStruct m = handMessage();
    m.PlayerSender = -99;
    m.PlayerTarget = p;
    if (isTarneeb()) {
        // Robots bid their proposal; a person who lets the time run out passes.
        m.i1 = p < 0 ? bestBid : choosedBid;
        // The last bidder cannot pass while nobody is above 6: his -1 becomes 7, so the hand gets
        // a bidder.
        if (CG.playerOrder == 4 && highestBid() <= 6 && m.i1 == -1) m.i1 = 7;
    } else if (isLeekha()) {
        const auto& gift = CG.LeekhaGift[s - 1];
        std::string* slots[] = {&m.s1, &m.s2, &m.s3};
        for (std::size_t k = 0; k < 3 && k < gift.size(); ++k) *slots[k] = gift[k].first;
    } else {
        m.i1 = choosedBid == -1 ? bestBid : choosedBid;
    }
    CG.setPlayerBid(s, m.i1);
    m.x = getScoresText();
    sendMessage("P", Consts::EV_BID_PLAYER_BID, std::move(m));
    userInterval = 1;
    if (CG.playerOrder == 4) {
        status = Status::BidEnd;
    } else {
        CG.playerOrder++;
        CG.currentPlayer = CG.getNextPlayer(s);
        status = Status::PlayerHaveToBid;
    }
}

// Moves three cards from each hand: to the next player for "R", two places on for "F", three for
// anything else.
void SrvRoom::giveLeekhaGifts(MessageStruct& message) {
    const std::string& sens = CG.LeekhaSens;
    for (int i = 1; i <= 4; ++i) {
        const int receiver = sens == "R"   ? CG.getNextPlayer(i)
                             : sens == "F" ? CG.getNextNbPlayer(i, 2)
                                           : CG.getNextNbPlayer(i, 3);
        auto& gift = CG.LeekhaGift[i - 1];
        for (std::size_t k = 0; k < 3 && k < gift.size(); ++k) {
            const int index = CG.getCardIndex(gift[k].first);
            // player_no is the owner of a card, so this line is the actual handover; an unknown
            // card gives a negative index and changes nothing.
            if (index >= 0) CG.player_no[index] = receiver;
            // Card and receiver are written by giving seat, six pieces for three cards. ViewFor
            // divides the position by 6 to find the giver, so this order must stay.
            message.s3 += gift[k].first + DataManager::MSG_SEP_SCORE + std::to_string(getPlayerId(receiver)) +
                          DataManager::MSG_SEP_SCORE;
        }
        gift.clear();
    }
    // The direction runs R, F, L, then empty, which stepBidBegin turns into a hand without
    // exchange before starting again at R.
    CG.LeekhaSens = std::string(sens == "R" ? "F" : sens == "F" ? "L" : "");
}

void SrvRoom::stepBidEnd() {
    bool ok = bidVerify();
    MessageStruct m = handMessage();
    if (isTarneeb()) {
        int c = highestBid();
        // Everybody passed: currentPlayer is still the last bidder and has to take the hand at 7.
        if (c == -1) {
            CG.setPlayerBid(CG.currentPlayer, 7);
            c = 7;
        }
        // Only the highest bid survives. From 7, -1, 9, -1 seat 3 becomes the bidder, its suit the
        // Tarneeb, and seat 1 is set to -1.
        for (int seat = 1; seat <= 4; ++seat) {
            if (CG.bId[seat - 1] == c) {
                CG.tarneebPlayerBider = seat;
                CG.Tarneeb = CG.tarneebPlayer[seat - 1];
            } else {
                CG.setPlayerBid(seat, -1);
            }
        }
    } else if (isLeekha()) {
        giveLeekhaGifts(m);
        ok = true;
    } else {
        CG.Tarneeb = std::string("C");
    }
    // Taken before currentPlayer moves on, so during the end message the id is still the last
    // bidder's.
    CurrentPlayerId = getPlayerId(CG.currentPlayer);
    m.PlayerSender = -99;
    m.PlayerTarget = -99;
    m.s1 = std::string(ok ? "O" : "N");
    m.s2 = CG.Tarneeb;
    CG.currentPlayer = CG.getNextPlayer(CG.currentPlayer);
    CG.playerOrder = 1;
    m.x = getScoresText();
    sendMessage("P", Consts::EV_BID_END, std::move(m));
    userInterval = 0.5f;
    if (ok) {
        TrickBegin();
    } else {
        // The bids did not hold, so the cards are dealt again and the start moves one player past
        // newGamePlayer.
        CG.currentPlayer = CG.getNextPlayer(newGamePlayer);
        CG.firstPlayer = CG.currentPlayer;
        newGamePlayer = CG.currentPlayer;
        status = Status::CardDistribution;
    }
}

void SrvRoom::stepPlayerHaveToPlay() {
    const int s = CG.currentPlayer;
    const int p = getPlayerId(s);
    bestCard = CG.scoreCards();
    CurrentPlayerId = p;
    // With no playable Uno card the turn goes to the draw from the deck, and no request to play is
    // sent.
    if (isUno() && bestCard.empty()) {
        PlayerPickCardsFromDeck(p);
        return;
    }
    choosedCard.clear();
    // A robot is not asked, nor is a person with a single playable card outside Uno; after
    // AutoDelay bestCard is played for either.
    if (p < 0 || (!isUno() && CG.playableCardsNb == 1)) {
        status = Status::WaitingPlayerToPlay;
        userInterval = settings.AutoDelay;
        return;
    }
    MessageStruct m = handMessage();
    m.PlayerTarget = p;
    m.s1 = bestCard;
    if (isSeatActive(s)) {
        userInterval = PersonPlayDelay > 0 ? PersonPlayDelay : NoTimeLimit;
    } else {
        userInterval = DelayNotActive;
        ChangeCurrentPlayerActive(false);
    }
    m.i3 = TimerSeconds(userInterval);
    m.i4 = getPlayerId(CG.firstPlayer);
    m.s2 = isUno() ? CG.UnoLastPlayedCards.front() : CG.typeCardFirstPlayer;
    sendMessage("P", Consts::EV_PLAYER_YOUR_TIME_TO_PLAY, std::move(m));
    status = Status::WaitingPlayerToPlay;
}

void SrvRoom::stepWaitingPlayerToPlay() {
    const int s = CG.currentPlayer;
    const int p = getPlayerId(s);
    CurrentPlayerId = p;
    if (p > 0) NbTimeNotActive[s - 1]++;
    // An empty choosedCard means nothing was chosen in time, so the proposal from the previous
    // step is played.
    const std::string card = choosedCard.empty() ? bestCard : choosedCard;
    MessageStruct m = handMessage();
    m.PlayerSender = -99;
    m.PlayerTarget = p;
    m.s1 = card;
    m.s2 = CG.typeCardFirstPlayer;
    m.i1 = CG.isSpecialCardUsed(card);
    m.i2 = CG.rotation_sens;
    CG.playedCards[s - 1] = card;
    CG.playedCardsId[s - 1] = card;
    const int index = CG.getCardIndex(card);
    if (index >= 0) {
        CG.trick[index] = CG.trickNo;
        CG.playedOrder[index] = CG.playerOrder;
        // Seats count from 1, so owner 0 takes the card out of every hand.
        if (isUno()) CG.player_no[index] = 0;
    }
    sendMessage("P", Consts::EV_PLAYER_PLAY_CARD, std::move(m));
    if (isUno()) {
        list_cards_in_table.push_back(card);
        CG.ChangeLastPlayedCard(card);
        // Kept before the effect is applied, because a skip card moves currentPlayer away from the
        // seat that played.
        unoMoverSeat = s;
        applyUnoEffect(card);
        TrickEnd();
        return;
    }
    // The first card sets the type that the later players of the trick are sent with their
    // request.
    if (CG.playerOrder == 1) CG.typeCardFirstPlayer = CG.getType(card);
    if (CG.playerOrder == 4) {
        status = Status::TrickEnd;
        userInterval = settings.TrickEndDelay;
    } else {
        CG.playerOrder++;
        CG.currentPlayer = CG.getNextPlayer(s);
        status = Status::PlayerHaveToPlay;
        userInterval = 0.5f;
    }
}

void SrvRoom::applyUnoEffect(const std::string& card) {
    // Codes of another length have no symbol and fall to the last branch. "WF" and "WC" are
    // compared whole first.
    const char symbol = card.size() == 2 ? card[1] : '\0';
    MessageStruct m;
    m.PlayerSender = 99;
    if (card == "WF") {
        CG.AddUnoCardToPick(4);
    } else if (card == "WC") {
        m.PlayerTarget = CurrentPlayerId;
        sendMessage("R", Consts::EV_UNO_CHANGE_COLOR, std::move(m));
        AdditionalTime = 2;
    } else if (symbol == 'T') {
        CG.AddUnoCardToPick(2);
    } else if (symbol == 'R') {
        // The sign is the direction of play, so a second such card restores the first direction.
        CG.rotation_sens = -CG.rotation_sens;
        m.PlayerTarget = CurrentPlayerId;
        m.i1 = CG.rotation_sens;
        sendMessage("R", Consts::EV_UNO_CHANGE_ORIENTATION, std::move(m));
        AdditionalTime = 2;
    } else if (symbol == 'S') {
        // Steps onto the seat being skipped, whose id the animation message then carries.
        CG.currentPlayer = CG.getNextPlayer(CG.currentPlayer);
        m.PlayerTarget = getPlayerId(CG.currentPlayer);
        m.i1 = m.PlayerTarget;
        sendMessage("R", Consts::EV_UNO_SKIP_ANIMATION, std::move(m));
        AdditionalTime = 3;
    } else {
        AdditionalTime = 0;
    }
}

} // namespace kerno
