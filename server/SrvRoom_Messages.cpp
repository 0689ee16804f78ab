/*
 * Takes in what the seats send the room and sends out what the room announces. ReceiveFrom parses
 * the text, checks that a person holds the seat and that the ids are his, and DoMsgGame then picks
 * a handler by message code. Bids, gifts and cards are checked and stored, with userInterval cut
 * to 0.1, rather than played on the spot. In the other direction sendMessage numbers each message,
 * keeps it in listMessage and delivers it; answerResend replays from that same list to a seat that
 * has missed some.
 */
#include "base/Log.h"
#include "protocol/Consts.h"
#include "server/OsSeed.h"
#include "server/SrvRoom.h"

#include <algorithm>
#include <cctype>

namespace kerno {

namespace {

std::string LimitLine(const std::string& where, const char* what, float seconds) {
    // A stream writes 2.5 as "2.5", where std::to_string would write "2.500000".
    std::ostringstream line;
    line << where << " limited: " << what << " a seat every " << seconds << " s";
    return line.str();
}

} // namespace

std::string SrvRoom::whereFrom(int seat, const std::string& code) const {
    return "SrvRoom " + std::to_string(room_id) + ": \"" + code + "\" from seat " + std::to_string(seat);
}

SrvRoom::SrvRoom(const RoomSettings& roomSettings, SeatDelivery seatDelivery, Delivery record)
    : typeGame(roomSettings.game.Number()), settings(roomSettings), deliverToSeat(std::move(seatDelivery)),
      deliver(std::move(record)) {
    PersonPlayDelay = settings.PlayDelay;
    PersonBidDelay = settings.BidDelay;
    // A seed in the settings wins even online, which makes a deal repeatable.
    if (settings.seed) {
        recordSeed = *settings.seed;
    } else if (isOnline()) {
        // Online deals must not be predictable: the room's seed comes from the operating system and
        // stays in the room.
        recordSeed = OsSeed::Draw();
    }
    // In single mode without a seed random stays null, and RandomSource::Use is then handed a null
    // pointer.
    if (settings.seed || isOnline()) random = std::make_unique<RandomSource>(recordSeed);
    if (isOnline())
        for (int seat = 1; seat <= 4; ++seat) {
            // Negative ids mark robots, here -1 to -4, so they can't collide with a person's id,
            // which is above 0.
            Players[seat - 1].Id = -seat;
            Players[seat - 1].NickName = "Auto " + std::to_string(seat);
        }
    CG.initCG(typeGame);
    CG.rotation_sens = 1;
    CG.currentPlayer = 4;
    CG.playerOrder = 1;
    log(6, "+++ SrvRoom");
}

// An empty function is allowed: deliverToPeople and answerResend test it before calling.
void SrvRoom::SetSeatDelivery(SeatDelivery seatDelivery) {
    deliverToSeat = std::move(seatDelivery);
}

void SrvRoom::SetRecordDelivery(Delivery record) {
    deliver = std::move(record);
}

void SrvRoom::init() {
    // It has a name so that it lasts to the end of the function; a temporary would be gone before
    // srvNewGame deals with chance.
    RandomSource::Use use(random.get());
    log(6, "+++ SrvRoom init ....");
    srvNewGame();
    isReady = true;
}

void SrvRoom::SetPlayerId(int id1, int id2, int id3, int id4, const std::string& n1, const std::string& n2,
                          const std::string& n3, const std::string& n4) {
    const std::array<int, 4> ids = {id1, id2, id3, id4};
    const std::array<const std::string*, 4> names = {&n1, &n2, &n3, &n4};
    for (int i = 0; i < 4; ++i) {
        Players[i].Id = ids[i];
        Players[i].NickName = *names[i];
        // A fresh Seat drops the previous holder's catch-up flag and his resend and chat times.
        // Only ids above 0 count as persons: with 17, -2, -3 and 0, seat 1 alone gets messages.
        seats[i] = Seat{};
        seats[i].person = ids[i] > 0;
    }
    userInterval = 1;
    log(6, "+++ SetPlayerprofile.Id ", id1, " ", id2, " ", id3, " ", id4);
}

void SrvRoom::writeLog(const std::string& text, int level) const {
    Log::w(text, level);
}

// Numbers, stamps, keeps and delivers one message. The number, room, destination and code given
// here overwrite whatever the caller left in those fields, which is why a relayed chat message can
// be passed in as it came.
void SrvRoom::sendMessage(const std::string& dest, const std::string& code, MessageStruct message) {
    messageNo++;
    message.RoomId = room_id;
    message.MsgNo = messageNo;
    message.Dest = dest;
    message.CodeMsg = code;
    // Serialized before the push, because the move leaves message without dependable content; from
    // there on the kept copy is used.
    const std::string text = message.Serialize();
    listMessage.push_back(std::move(message));
    log(3, "Sending [Room ", room_id, "]: ", text);
    log(2, "MsgNo=", messageNo, "  Nb Msg=", listMessage.size());
    if (deliver) deliver(text, dest);
    deliverToPeople(listMessage.back(), dest);
}

void SrvRoom::deliverToPeople(const MessageStruct& message, const std::string& dest) {
    if (!deliverToSeat) return;
    for (int seat = 1; seat <= 4; ++seat) {
        const Seat& s = seats[seat - 1];
        // A seat that still has to catch up is skipped. It loses nothing, as the message is
        // already in listMessage and comes with the resend it asks for.
        if (!s.person || s.awaitingCatchUp) continue;
        deliverToSeat(seat, getPlayerId(seat), ViewFor(seat, message).Serialize(), dest);
    }
}

// Only parses; the checks are in the overload below, so text and ready-made messages pass the same
// ones.
SrvRoom::Intake SrvRoom::ReceiveFrom(int seat, std::string_view text) {
    MessageStruct message;
    if (!message.DeSerialize(text)) {
        Log::w("SrvRoom " + std::to_string(room_id) + ": unreadable message from seat " +
                   std::to_string(seat),
               4);
        return Intake::Refused;
    }
    return ReceiveFrom(seat, message);
}

SrvRoom::Intake SrvRoom::ReceiveFrom(int seat, const MessageStruct& message) {
    RandomSource::Use use(random.get());
    const std::string where = whereFrom(seat, message.CodeMsg);
    // answerResend and relayTableMessage index seats[seat - 1] with no range test of their own, so
    // no number outside 1 to 4 may get past this point.
    if (!isPersonAt(seat)) {
        Log::w(where + " refused: no person sits there", 4);
        return Intake::Refused;
    }
    if (!idsAgree(seat, message)) {
        Log::w(where + " refused: its ids (sender " + std::to_string(message.PlayerSender) + ", i1 " +
                   std::to_string(message.i1) + ", i2 " + std::to_string(message.i2) +
                   ") are not the seat's " + std::to_string(getPlayerId(seat)),
               4);
        return Intake::Refused;
    }
    return DoMsgGame(seat, message);
}

// The sender is the seat's holder; the copies of his id a message may carry (a bid's i2, the robot
// play switch's i1, a card's or a draw's target) are his too, or absent.
bool SrvRoom::idsAgree(int seat, const MessageStruct& message) const {
    const int id = getPlayerId(seat);
    // Both 0 and -99 stand for "no id given".
    const auto absent = [](int field) { return field == 0 || field == -99; };
    const auto same = [id, &absent](int field) { return field == id || absent(field); };
    const std::string& code = message.CodeMsg;
    // The start, pause and continue of the table carry no sender.
    const bool senderOptional =
        code == Consts::EV_START_GAME || code == Consts::EV_ROOM_PAUSE || code == Consts::EV_ROOM_CONTINUE;
    // For a seat with id 17 a card must come from sender 17. A pause may also come with 0 or -99,
    // but with 18 it is refused like the rest.
    if (message.PlayerSender != id && !(senderOptional && absent(message.PlayerSender))) return false;
    // Leekha is left out because its gift comes under the same code, with three cards in s1 to s3
    // instead of a bid.
    if (code == Consts::EV_BID_PLAYER_CHOOSE_BID && !isLeekha() && !same(message.i2)) return false;
    if (code == Consts::EV_PLAYER_AUTO && message.i1 != id) return false;
    if ((code == Consts::EV_PLAYER_PLAY_CHOOSE_CARD || code == Consts::EV_PLAYER_ASK_PICK_CARD) &&
        !same(message.PlayerTarget))
        return false;
    return true;
}

// Sends a checked message to its handler, using the seat's own id rather than one from the message
// wherever a handler takes an id. Accepted means only that the message reached its handler: a bid
// or card that is out of turn or not allowed is logged and dropped there, and the sender still
// gets Accepted.
SrvRoom::Intake SrvRoom::DoMsgGame(int seat, const MessageStruct& message) {
    const std::string& code = message.CodeMsg;
    const int id = getPlayerId(seat);
    const std::string where = whereFrom(seat, code);
    log(6, "************* Srv receive msg ", code);
    if (code == Consts::EV_START_GAME) {
        if (isGameStarted || (isOnline() && !isMasterSeat(seat))) {
            // Every table answers every new game with a start: a late one is expected, not suspect.
            Log::w(where + (isGameStarted ? " ignored: the game runs already"
                                          : " refused: only the master starts"),
                   isGameStarted ? 2 : 4);
            return Intake::Refused;
        }
        if (isOnline())
            Begin();
        else
            StartGame();
    } else if (code == Consts::EV_BID_PLAYER_CHOOSE_BID) {
        if (isLeekha())
            playerChoosedGift(message);
        else if (!isUno())
            PlayerHasChoosedBid(message.i1, id, message.s1);
    } else if (code == Consts::EV_PLAYER_PLAY_CHOOSE_CARD) {
        PlayerHasChoosedCard(message.s1, id, message.trickNo);
    } else if (code == Consts::EV_ASK_RESEND_MSG) {
        return answerResend(seat, message.i1);
    } else if (code == Consts::EV_PLAYER_ASK_PICK_CARD) {
        // Only the seat to move draws, and only on its turn: a draw passes the turn on.
        if (!isUno() || status != Status::WaitingPlayerToPlay || CG.currentPlayer != seat) {
            Log::w(where + " refused: not this seat's turn to draw", 4);
            return Intake::Refused;
        }
        PlayerPickCardsFromDeck(id);
        EventTime = 0;
    } else if (code == Consts::EV_ROOM_MSG_EMOJ || code == Consts::EV_ROOM_MSG_CHAT ||
               code == Consts::EV_ROOM_MSG_TXT) {
        return relayTableMessage(seat, message);
    } else if (code == Consts::EV_ROOM_PAUSE || code == Consts::EV_ROOM_CONTINUE) {
        const bool pause = code == Consts::EV_ROOM_PAUSE;
        // Only a second pause is turned away; a continue goes through even when the room is not
        // paused. The master rule holds online only.
        if ((isOnline() && !isMasterSeat(seat)) || (pause && isRoomInPause)) {
            Log::w(where + (pause && isRoomInPause ? " ignored: the room is paused already"
                                                   : " refused: only the master pauses"),
                   4);
            return Intake::Refused;
        }
        // A limit of 0 or less becomes -1, the value setPause also stores when the pause ends.
        setPause(pause, settings.PauseLimit > 0 ? settings.PauseLimit : -1);
    } else if (code == Consts::EV_PLAYER_AUTO) {
        togglePlayerAuto(id);
    } else {
        Log::w(where + " refused: not a message a table sends its room", 4);
        return Intake::Refused;
    }
    return Intake::Accepted;
}

SrvRoom::Intake SrvRoom::answerResend(int seat, int fromMsgNo) {
    Seat& s = seats[seat - 1];
    // A seat waiting to catch up is not limited, so its first request always gets through.
    // Otherwise, with an interval of 5 and the last resend at 100, a request at 103 is limited and
    // one at 105 is answered. A limited request leaves lastResendAt alone and so doesn't prolong
    // the wait.
    if (!s.awaitingCatchUp && clock - s.lastResendAt < settings.ResendInterval) {
        Log::w(LimitLine(whereFrom(seat, Consts::EV_ASK_RESEND_MSG), "one resend", settings.ResendInterval),
               3);
        return Intake::Limited;
    }
    log(1, "MSG EV_ASK_RESEND_MSG From ", fromMsgNo);
    s.lastResendAt = clock;
    // From here on deliverToPeople serves this seat again, so the replay and the live messages
    // join up.
    s.awaitingCatchUp = false;
    const std::string text = srvGetRoomMessage(fromMsgNo, seat);
    // With nothing kept from that number on, nothing is sent, and the request still counts as
    // accepted.
    if (!text.empty() && deliverToSeat) deliverToSeat(seat, getPlayerId(seat), text, "P");
    return Intake::Accepted;
}

// Emoji, stock texts and chat from one seat to another seated player, relayed as the room's message.
SrvRoom::Intake SrvRoom::relayTableMessage(int seat, const MessageStruct& message) {
    const std::string where = whereFrom(seat, message.CodeMsg);
    Seat& s = seats[seat - 1];
    // lastChatAt moves only once a message is relayed, so a refused one doesn't use up the seat's
    // turn to speak.
    if (clock - s.lastChatAt < settings.ChatInterval) {
        Log::w(LimitLine(where, "one table message", settings.ChatInterval), 3);
        return Intake::Limited;
    }
    const int target = getPlayerNumber(message.PlayerTarget);
    // getPlayerNumber answers 4 for an unknown id, so the seat's id is compared back to tell a
    // real target from that fallback.
    if (getPlayerId(target) != message.PlayerTarget) {
        Log::w(where + " refused: its target sits nowhere", 4);
        return Intake::Refused;
    }
    if (message.CodeMsg == Consts::EV_ROOM_MSG_EMOJ && (message.i1 < 1 || message.i1 > 9)) {
        Log::w(where + " refused: no emoji " + std::to_string(message.i1), 4);
        return Intake::Refused;
    }
    MessageStruct relayed = message;
    if (message.CodeMsg == Consts::EV_ROOM_MSG_CHAT) {
        std::string text;
        // Separators inside the chat text would split it into extra fields, or into extra messages
        // when srvGetRoomMessage joins the kept ones. The length limit is applied to what is left.
        for (char c : message.s1)
            if (c != DataManager::MSG_SEP[0] && c != DataManager::MSG_SEP_LINE[0]) text += c;
        constexpr std::size_t kChatLimit = 200;
        if (text.size() > kChatLimit) text.resize(kChatLimit);
        relayed.s1 = text;
    }
    log(5, "*** EmojMessage ", message.i1, " From ", message.PlayerSender, " To ", message.PlayerTarget);
    s.lastChatAt = clock;
    sendMessage("R", message.CodeMsg, std::move(relayed));
    return Intake::Accepted;
}

void SrvRoom::setPause(bool on, double limit) {
    const char* line = "============================================";
    log(7, line);
    log(7, on ? "===============  Pause ON on room " : "============== Pause OF on room ", room_id);
    log(7, line);
    isRoomInPause = on;
    // The remaining time is meaningful only during a pause; -1 replaces it when the pause ends.
    pauseLeft = on ? limit : -1;
    pausedForNobody = false;
}

void SrvRoom::togglePlayerAuto(int user_id) {
    const int s = getPlayerNumber(user_id);
    log(3, "==== EV_PLAYER_AUTO: Actual isPlayerActive=", isPlayerActive[s - 1] ? "True" : "False",
        " NbTimeNotActive=", NbTimeNotActive[s - 1]);
    // Robots have no switch; a single-mode player without an account sits under id 0.
    if (getPlayerId(s) < 0 || getPlayerId(s) != user_id) return;
    isPlayerActive[s - 1] = !isPlayerActive[s - 1];
    NbTimeNotActive[s - 1] = 0;
    MessageStruct m;
    m.PlayerSender = -99;
    m.i1 = getPlayerId(s);
    // The letter tells the state after the switch, where "Y" means active: a player who was active
    // and presses the switch is announced with "N".
    m.s1 = std::string(isPlayerActive[s - 1] ? "Y" : "N");
    sendMessage("R", Consts::EV_PLAYER_AUTO, std::move(m));
    log(3, ">>> EV_PLAYER_AUTO: id=", user_id, " Active=", isPlayerActive[s - 1] ? "True" : "False");
}

void SrvRoom::playerChoosedGift(const MessageStruct& message) {
    if (status != Status::WaitingPlayerToBid || !isPersonToMove(message.PlayerSender)) {
        log(5, "Error, PlayerHasChoosedBid ingorée car non attendue:", message.s1, message.s2, message.s3);
        return;
    }
    // Three different cards of the seat's own hand, or nothing changes.
    const int seat = CG.currentPlayer;
    const std::array<std::string, 3> cards = {message.s1, message.s2, message.s3};
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const int index = CG.getCardIndex(cards[k]);
        // The index is tested first so that isInHand isn't asked about an unknown card. The count
        // catches doubles: of A, A, B the first A already counts 2, and the gift is refused.
        if (index < 0 || !CG.isInHand(index, seat) || std::count(cards.begin(), cards.end(), cards[k]) != 1) {
            log(5, "Error, PlayerHasChoosedBid card non valid: ", cards[k]);
            return;
        }
    }
    auto& gift = CG.LeekhaGift[seat - 1];
    // Reached only when all three cards are valid, so a bad answer leaves an earlier gift intact.
    // Clearing makes a second good answer replace the first instead of adding to it.
    gift.clear();
    for (const std::string& card : cards) gift.emplace_back(card, 10000);
    userInterval = 0.1f;
}

// The person to move who answers is active again.
void SrvRoom::resetActivity(int user_id) {
    // Ids of 0 or below are not tracked here, and the range test protects the array index below.
    if (CurrentPlayerId <= 0 || user_id != CurrentPlayerId || CG.currentPlayer < 1 || CG.currentPlayer > 4)
        return;
    NbTimeNotActive[CG.currentPlayer - 1] = 0;
    ChangeCurrentPlayerActive(true);
}

void SrvRoom::PlayerHasChoosedBid(int bid, int user_id, const std::string& tarneeb) {
    // Called before any check, so the person to move counts as present even when his bid is then
    // turned down.
    resetActivity(user_id);
    if (status != Status::WaitingPlayerToBid || !isPersonToMove(user_id)) {
        log(5, "Error, PlayerHasChoosedBid ingorée car non attendue:", bid);
        return;
    }
    // A pass, or a bid the seat may make.
    if (bid != -1 && (bid < CG.getPlayerMinBid(CG.currentPlayer) || bid > 13)) {
        log(5, "Error, PlayerHasChoosedBid ingorée car non valide:", bid);
        return;
    }
    choosedBid = bid;
    // Only a suit names a trump; anything else keeps the seat's proposal.
    if (tarneeb.size() == 1 && std::string_view("CPKT").find(tarneeb[0]) != std::string_view::npos)
        CG.tarneebPlayer[CG.currentPlayer - 1] = tarneeb;
    userInterval = 0.1f;
}

void SrvRoom::PlayerHasChoosedCard(const std::string& card, int user_id, int trick_no) {
    resetActivity(user_id);
    if (status != Status::WaitingPlayerToPlay) {
        log(5, "Error, PlayerHasChoosedCard ingorée car status=", StatusName(status));
        return;
    }
    if (!isPersonToMove(user_id)) {
        log(5, "Error, PlayerHasChoosedCard ingorée car user_id=", user_id,
            "   CurrentPlayerId=", CurrentPlayerId);
        return;
    }
    // Drops a card meant for an earlier trick, for example one sent for trick 5 that arrives when
    // the room is at 6. In Uno trickNo rises with every move, because TrickEnd calls TrickBegin,
    // so there it tells single moves apart.
    if (isOnline() && trick_no != CG.trickNo) {
        log(5, "Error, PlayerHasChoosedCard ingorée car trick_no=", trick_no, "   CG.trickNo=", CG.trickNo);
        return;
    }
    // Codes are upper case; an Uno card must also be the seat's own.
    std::string code = card;
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const int index = CG.getCardIndex(code);
    if (!CG.isPlayableCard(CG.currentPlayer, code) || (isUno() && !CG.isInHand(index, CG.currentPlayer))) {
        log(5, "Error, PlayerHasChoosedCard card non valid: ", card);
        return;
    }
    choosedCard = code;
    userInterval = 0.1f;
}

// A robot's moves come only from the room: a person's answer counts only on his own turn.
bool SrvRoom::isPersonToMove(int user_id) const {
    // Both ids are needed because they can differ: TrickEnd sets CurrentPlayerId to the last
    // mover, and TrickBegin then moves currentPlayer on. An answer arriving before the two agree
    // again is refused.
    return user_id == CurrentPlayerId && CG.currentPlayer >= 1 && CG.currentPlayer <= 4 &&
           isPersonAt(CG.currentPlayer) && getPlayerId(CG.currentPlayer) == user_id;
}

void SrvRoom::StartGame() {
    // A second call does nothing, so a running game keeps its hand number and activity counts.
    if (isGameStarted) return;
    log(6, "Starting game ... ");
    status = Status::WaintingForNewHand;
    isReady = true;
    isGameStarted = true;
    // HandBegin raises the number before it announces the hand, so counting starts from 0 here.
    CG.handNo = 0;
    NbTimeNotActive.fill(0);
    isPlayerActive.fill(true);
}

// Joins the kept messages numbered from_msg_no or higher into one text, with line separators
// between them and none at the end. The start is inclusive, so 1 brings back everything since the
// last hand end.
std::string SrvRoom::srvGetRoomMessage(int from_msg_no, int seat) {
    log(2, "srvGetRoomMessage room_id=", room_id, "   from_msg_no=", from_msg_no);
    std::string text;
    for (const MessageStruct& kept : listMessage) {
        if (kept.MsgNo < from_msg_no) continue;
        // The view is made anew for the asking seat, as in live delivery. It is a copy, so the
        // change below leaves the kept message as it was.
        MessageStruct m = ViewFor(seat, kept);
        // A departure is never replayed as a departure.
        if (m.CodeMsg == Consts::EV_PLAYER_DISCONNECT) m.CodeMsg.clear();
        const std::string one = m.Serialize();
        log(2, CardGameRules52::getTimeStamp(0), " ", one);
        if (!text.empty()) text += DataManager::MSG_SEP_LINE;
        text += one;
    }
    return text;
}

} // namespace kerno
