#pragma once

#include "protocol/DataManager.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerData.h"
#include "rules/CardGameRules52.h"

#include <array>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

class NetworkServer;
class SrvManager;

// The server of one table of four seats (1-4): deals, runs bids, gifts, tricks and hands, plays for
// robots and for people whose time runs out, and reports every step as a numbered message. It is
// advanced by its owner's clock (DoEvents) and hands its messages to the delivery its owner chose.
class SrvRoom {
public:
    enum class Status {
        Nothing = 0,
        BidBegin = 1,
        PlayerHaveToBid = 2,
        WaitingPlayerToBid = 3,
        BidEnd = 4,
        TrickBegin = 5,
        PlayerHaveToPlay = 6,
        PlayerHasChosedCard = 7,
        WaitingPlayerToPlay = 8,
        TrickEnd = 9,
        HandBegin = 10,
        HandEnd = 11,
        WaintingForNewHand = 12,
        CardDistribution = 13,
        GameOver = 14,
    };
    static std::string StatusName(Status s);

    // Where the room's messages go: one text form with its routing letter.
    using Delivery = std::function<void(const std::string& text, const std::string& dest)>;
    // Where a resend for one player goes: the "#"-joined texts. Unset: each text through Delivery as "P".
    using PlayerDelivery = std::function<void(int user_id, const std::string& text)>;
    // The game server's way: the texts to the player's address.
    static PlayerDelivery ViaNetworkServer(NetworkServer& server, const SrvManager& manager);

    CardGameRules52 CG;
    int room_id = 0;
    int typeGame = 0;
    std::array<PlayerData, 4> Players;
    std::array<int, 4> NbTimeNotActive{};
    std::array<bool, 4> isPlayerActive{true, true, true, true};
    // How long a person has for a card and for a bid (or gift); 0 or less: no limit. The room's owner
    // may set them (a single-mode table takes them from the player's settings).
    float PersonPlayDelay = DataManager::PlayDelay;
    float PersonBidDelay = DataManager::BidDelay;
    // How long the room waits before playing for a person it plays for ("Auto" on, or too many turns
    // let run out), for a card and, with the extra, for a bid.
    float DelayNotActive = 3;
    float BidExtraNotActive = 2;
    // A person's wait without limit; the turn prompt then carries no timer (0 seconds).
    static constexpr float NoTimeLimit = 1e9f;
    std::vector<std::string> list_cards_in_deck;
    std::vector<std::string> list_cards_in_table;
    bool isReady = false;
    float userInterval = -99;
    float EventTime = 0;
    float AdditionalTime = 0;
    std::string bestCard;
    int bestBid = 0;
    std::string choosedCard;
    int choosedBid = 0;
    int CurrentPlayerId = -99;
    int HandFirstPlayer = 4;
    int newGamePlayer = 4;
    std::vector<MessageStruct> listMessage;
    int messageNo = 0;
    // Time of the last step: the room's start plus the time DoEvents has been given (or measured).
    std::chrono::system_clock::time_point lastEventTime = std::chrono::system_clock::now();
    int nb_events = 0;
    int RoomPlayersAvgLevel = 0;
    bool isRoomInPause = false;
    bool isGameStarted = false;
    int MasterId = 0;
    float DelayToKillRoomIfNoPlayer = 0;
    bool IsLeekhaJacpotDone = false;
    Status status = Status::PlayerHaveToBid;

    explicit SrvRoom(int typeGame, Delivery delivery = {}, PlayerDelivery playerDelivery = {});

    void SetDelivery(Delivery delivery, PlayerDelivery playerDelivery = {});
    void init();
    void SetPlayerId(int id1, int id2, int id3, int id4, const std::string& n1, const std::string& n2,
                     const std::string& n3, const std::string& n4);

    // ---- hands and tricks ----
    void srvNewGame();
    void HandBegin();
    std::vector<std::string> shuffleCards();
    void DistribuerCard();
    void TrickBegin();
    void TrickEnd();
    void HandEnd();
    std::string calculatePoints();
    int Leekha_Jackpot(int seat) const;
    std::string getScoresText() const;
    void PlayerPickCardsFromDeck(int user_id, int nb);

    int getPlayerNumber(int user_id) const;
    int getPlayerId(int seat) const;
    int GetNbPlayers() const;
    int GetGameAdvancement() const { return CG.handNo; }
    int GetPlayerScore(int seat) const { return CG.getPlayerScore(seat); }

    // ---- state machine ----
    // Advances the room by deltaTime seconds; -1 measures the time since the previous such call.
    void DoEvents(float deltaTime);
    float GetUserInterval() const;
    float GetDeltaTime();
    void ChangeCurrentPlayerActive(bool b);
    bool bidVerify();
    // Seconds of room time until the next step is due (0 when it is due now).
    float TimeToNextStep() const;

    // ---- messages and players ----
    void sendMessage(const std::string& dest, const std::string& code, MessageStruct message);
    void receiveStrMessage(std::string_view text);
    void DoMsgGame(const MessageStruct& message);
    void PlayerHasChoosedBid(int bid, int user_id, const std::string& tarneeb);
    void PlayerHasChoosedCard(const std::string& card, int user_id, int trick_no);
    void StartGame();
    std::string srvGetRoomMessage(int from_msg_no);
    void SendStrMsgToPlayer(int user_id, const std::string& text);
    void DisconnectPlayer(int user_id);
    int FindNewMasterId() const;
    void ChangerMsgPlayerId(int old_user_id, int new_user_id);

    // Room traces: written only while DataManager::isDebugLog is on; the pieces are joined only then.
    template <typename... Parts> void log(int level, const Parts&... parts) const {
        if (!DataManager::isDebugLog) return;
        std::ostringstream text;
        (text << ... << parts);
        writeLog(text.str(), level);
    }

private:
    Delivery deliver;
    PlayerDelivery deliverToPlayer;
    std::chrono::steady_clock::time_point lastClock = std::chrono::steady_clock::now();
    // Room time since lastEventTime, in seconds.
    double sinceLastEvent = 0;
    // Seat that made the last Uno move (played or drew); its empty hand ends the hand.
    int unoMoverSeat = 0;

    bool isUno() const { return typeGame == 6; }
    bool isLeekha() const { return typeGame >= 2 && typeGame <= 5; }
    bool isTarneeb() const { return typeGame == 1; }
    bool isSeatActive(int seat) const;
    // The seconds a turn prompt shows on the seat's timer: 0 for a wait without limit.
    static int TimerSeconds(float interval);
    int highestBid() const;
    MessageStruct handMessage() const;

    void stepBidBegin();
    void stepPlayerHaveToBid();
    void stepWaitingPlayerToBid();
    void stepBidEnd();
    void stepPlayerHaveToPlay();
    void stepWaitingPlayerToPlay();
    void applyUnoEffect(const std::string& card);
    void refillUnoDeck();
    void giveLeekhaGifts(MessageStruct& message);
    void playerChoosedGift(const MessageStruct& message);
    void togglePlayerAuto(int user_id);
    void resetActivity(int user_id);
    void setPause(bool on);
    void writeLog(const std::string& text, int level) const;
};

} // namespace kerno
