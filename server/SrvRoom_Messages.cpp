#include "base/Log.h"
#include "protocol/Consts.h"
#include "server/NetworkServer.h"
#include "server/SrvManager.h"
#include "server/SrvRoom.h"

#include <algorithm>
#include <cctype>

namespace kerno {

SrvRoom::SrvRoom(int typeGame, Delivery delivery, PlayerDelivery playerDelivery)
    : typeGame(typeGame), deliver(std::move(delivery)), deliverToPlayer(std::move(playerDelivery)) {
    CG.initCG(typeGame);
    CG.rotation_sens = 1;
    CG.currentPlayer = 4;
    CG.playerOrder = 1;
    log(6, "+++ SrvRoom");
}

void SrvRoom::SetDelivery(Delivery delivery, PlayerDelivery playerDelivery) {
    deliver = std::move(delivery);
    deliverToPlayer = std::move(playerDelivery);
}

SrvRoom::PlayerDelivery SrvRoom::ViaNetworkServer(NetworkServer& server, const SrvManager& manager) {
    return [&server, &manager](int user_id, const std::string& text) {
        server.SendStrMsg(manager.GetIpPort(user_id), text);
    };
}

void SrvRoom::init() {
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
    }
    userInterval = 1;
    log(6, "+++ SetPlayerprofile.Id ", id1, " ", id2, " ", id3, " ", id4);
}

void SrvRoom::writeLog(const std::string& text, int level) const {
    Log::w(text, level);
}

void SrvRoom::sendMessage(const std::string& dest, const std::string& code, MessageStruct message) {
    messageNo++;
    message.RoomId = room_id;
    message.MsgNo = messageNo;
    message.Dest = dest;
    message.CodeMsg = code;
    const std::string text = message.Serialize();
    listMessage.push_back(std::move(message));
    log(3, "Sending [Room ", room_id, "]: ", text);
    log(2, "MsgNo=", messageNo, "  Nb Msg=", listMessage.size());
    if (deliver) deliver(text, dest);
}

void SrvRoom::receiveStrMessage(std::string_view text) {
    MessageStruct message;
    message.DeSerialize(text);
    DoMsgGame(message);
}

void SrvRoom::DoMsgGame(const MessageStruct& message) {
    const std::string& code = message.CodeMsg;
    log(6, "************* Srv receive msg ", code);
    if (code == Consts::EV_START_GAME) {
        StartGame();
    } else if (code == Consts::EV_BID_PLAYER_CHOOSE_BID) {
        if (isLeekha())
            playerChoosedGift(message);
        else if (!isUno())
            PlayerHasChoosedBid(message.i1, message.PlayerSender, message.s1);
    } else if (code == Consts::EV_PLAYER_PLAY_CHOOSE_CARD) {
        PlayerHasChoosedCard(message.s1, message.PlayerSender, message.trickNo);
    } else if (code == Consts::EV_ASK_RESEND_MSG) {
        log(1, "MSG EV_ASK_RESEND_MSG From ", message.i1);
        const std::string text = srvGetRoomMessage(message.i1);
        EventTime = 0;
        SendStrMsgToPlayer(message.PlayerSender, text);
    } else if (code == Consts::EV_PLAYER_ASK_PICK_CARD) {
        // Only the seat to move draws, and only on its turn: a draw passes the turn on.
        if (!isUno() || status != Status::WaitingPlayerToPlay || message.PlayerSender != CurrentPlayerId) {
            log(5, "Error, PlayerPickCardsFromDeck ingorée car non attendue: ", message.PlayerSender);
            return;
        }
        PlayerPickCardsFromDeck(message.PlayerSender, message.i1);
        EventTime = 0;
    } else if (code == Consts::EV_ROOM_MSG_EMOJ || code == Consts::EV_ROOM_MSG_CHAT ||
               code == Consts::EV_ROOM_MSG_TXT) {
        log(5, "*** EmojMessage ", message.i1, " From ", message.PlayerSender, " To ", message.PlayerTarget);
        sendMessage("R", code, message);
    } else if (code == Consts::EV_ROOM_PAUSE || code == Consts::EV_ROOM_CONTINUE) {
        setPause(code == Consts::EV_ROOM_PAUSE);
    } else if (code == Consts::EV_PLAYER_AUTO) {
        // A player switches robot play for himself only.
        if (message.i1 != message.PlayerSender) {
            log(5, "Error, EV_PLAYER_AUTO ingorée car i1=", message.i1,
                " PlayerSender=", message.PlayerSender);
            return;
        }
        togglePlayerAuto(message.i1);
    }
}

void SrvRoom::setPause(bool on) {
    const char* line = "============================================";
    log(7, line);
    log(7, on ? "===============  Pause ON on room " : "============== Pause OF on room ", room_id);
    log(7, line);
    isRoomInPause = on;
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
    m.s1 = std::string(isPlayerActive[s - 1] ? "Y" : "N");
    sendMessage("R", Consts::EV_PLAYER_AUTO, std::move(m));
    log(3, ">>> EV_PLAYER_AUTO: id=", user_id, " Active=", isPlayerActive[s - 1] ? "True" : "False");
}

void SrvRoom::playerChoosedGift(const MessageStruct& message) {
    if (status != Status::WaitingPlayerToBid || message.PlayerSender != CurrentPlayerId) {
        log(5, "Error, PlayerHasChoosedBid ingorée car non attendue:", message.s1, message.s2, message.s3);
        return;
    }
    // Three different cards of the seat's own hand, or nothing changes.
    const int seat = CG.currentPlayer;
    const std::array<std::string, 3> cards = {message.s1, message.s2, message.s3};
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const int index = CG.getCardIndex(cards[k]);
        if (index < 0 || !CG.isInHand(index, seat) || std::count(cards.begin(), cards.end(), cards[k]) != 1) {
            log(5, "Error, PlayerHasChoosedBid card non valid: ", cards[k]);
            return;
        }
    }
    auto& gift = CG.LeekhaGift[seat - 1];
    gift.clear();
    for (const std::string& card : cards) gift.emplace_back(card, 10000);
    userInterval = 0.1f;
}

// The person to move who answers is active again.
void SrvRoom::resetActivity(int user_id) {
    if (CurrentPlayerId <= 0 || user_id != CurrentPlayerId || CG.currentPlayer < 1 || CG.currentPlayer > 4)
        return;
    NbTimeNotActive[CG.currentPlayer - 1] = 0;
    ChangeCurrentPlayerActive(true);
}

void SrvRoom::PlayerHasChoosedBid(int bid, int user_id, const std::string& tarneeb) {
    resetActivity(user_id);
    if (status != Status::WaitingPlayerToBid || user_id != CurrentPlayerId) {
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
    if (user_id != CurrentPlayerId) {
        log(5, "Error, PlayerHasChoosedCard ingorée car user_id=", user_id,
            "   CurrentPlayerId=", CurrentPlayerId);
        return;
    }
    if (!DataManager::isSingleMode && trick_no != CG.trickNo) {
        log(5, "Error, PlayerHasChoosedCard ingorée car trick_no=", trick_no, "   CG.trickNo=", CG.trickNo);
        return;
    }
    // Codes are upper case; an Uno card must also be the seat's own.
    std::string code = card;
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const int index = CG.getCardIndex(code);
    if (!CG.isPlayableCard(CG.currentPlayer, code) || (isUno() && !CG.isInHand(index, CG.currentPlayer))) {
        log(5, "Error, PlayerHasChoosedCard card non valid: ", card);
        return;
    }
    choosedCard = code;
    userInterval = 0.1f;
}

void SrvRoom::StartGame() {
    if (isGameStarted) return;
    log(6, "Starting game ... ");
    status = Status::WaintingForNewHand;
    isReady = true;
    isGameStarted = true;
    CG.handNo = 0;
    NbTimeNotActive.fill(0);
    isPlayerActive.fill(true);
}

std::string SrvRoom::srvGetRoomMessage(int from_msg_no) {
    log(2, "srvGetRoomMessage room_id=", room_id, "   from_msg_no=", from_msg_no);
    std::string text;
    for (MessageStruct& m : listMessage) {
        if (m.MsgNo < from_msg_no) continue;
        // A departure is never replayed as a departure.
        if (m.CodeMsg == Consts::EV_PLAYER_DISCONNECT) m.CodeMsg.clear();
        const std::string one = m.Serialize();
        log(2, CardGameRules52::getTimeStamp(0), " ", one);
        if (!text.empty()) text += DataManager::MSG_SEP_LINE;
        text += one;
    }
    return text;
}

void SrvRoom::SendStrMsgToPlayer(int user_id, const std::string& text) {
    if (user_id < 0 || text.empty()) return;
    if (deliverToPlayer) {
        deliverToPlayer(user_id, text);
        return;
    }
    if (!deliver) return;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(DataManager::MSG_SEP_LINE, start), text.size());
        deliver(text.substr(start, end - start), "P");
        start = end + 1;
    }
}

void SrvRoom::DisconnectPlayer(int user_id) {
    log(8, "SrvRoom DisconnectPlayer Id=", user_id);
    if (user_id <= 0) return;
    const auto found = std::find_if(Players.begin(), Players.end(),
                                    [user_id](const PlayerData& p) { return p.Id == user_id; });
    if (found == Players.end()) return;
    const int s = static_cast<int>(found - Players.begin()) + 1;
    ChangerMsgPlayerId(user_id, -s);
    found->IP_port.clear();
    found->Id = -s;
    found->NickName = "Auto " + std::to_string(s);
    // A turn he had is now the robot's: a late answer under his id is refused.
    if (CurrentPlayerId == user_id) CurrentPlayerId = -s;
    MasterId = FindNewMasterId();
    MessageStruct m;
    m.PlayerSender = -99;
    m.i1 = user_id;
    m.i2 = -s;
    m.i3 = MasterId;
    m.s1 = found->NickName;
    const bool humanLeft = GetNbPlayers() > 0;
    m.s2 = std::string(humanLeft ? "N" : "O");
    isRoomInPause = !humanLeft;
    sendMessage("R", Consts::EV_PLAYER_DISCONNECT, std::move(m));
}

int SrvRoom::FindNewMasterId() const {
    for (const PlayerData& p : Players)
        if (p.Id > 0) return p.Id;
    return -1;
}

void SrvRoom::ChangerMsgPlayerId(int old_user_id, int new_user_id) {
    if (old_user_id == new_user_id) return;
    for (MessageStruct& m : listMessage) m.ChangerPlayerId(old_user_id, new_user_id);
}

} // namespace kerno
