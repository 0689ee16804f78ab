#pragma once

#include "protocol/DataManager.h"
#include "protocol/MessageStruct.h"
#include "protocol/PlayerData.h"
#include "protocol/RoomSettings.h"
#include "rules/CardGameRules52.h"
#include "rules/RandomSource.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// The server of one table of four seats (1-4): deals, runs bids, gifts, tricks and hands, plays for
// robots and for people whose time runs out, and reports every step as a numbered message. It is
// advanced by its owner's clock (DoEvents) and hands its messages to the delivery its owner chose.
//
// How an owner (the game server, or the single-mode table) drives a room:
//   SrvRoom room(RoomSettings::Online(GameType::Tarneeb));   // everything the room reads
//   room.SetSeatDelivery(fn);    // fn(seat, user_id, text, dest): one call per seated person and
//                                // message, the text already projected for that seat (cards he may
//                                // not see are HiddenCard::Code); a resend is one "#"-joined text
//   room.Join(1, creator);       // a person takes a free or robot seat; the creator sits at seat 1
//   room.ReceiveFrom(seat, msg); // a message from the person the owner knows at that seat; ids in
//                                // the message that disagree with the seat are refused (logged)
//   room.Leave(user_id);         // departure: robot play at once, the seat held SeatHoldSeconds
//   room.Join(seat, person);     // the same person back within the hold gets his seat again
//   room.DoEvents(dt) / room.TimeToNextStep();                 // the clock
// Online, the room waits unstarted until its master's "GS" or StartWaitLimit; only the master pauses,
// a pause ends by itself after PauseLimit; "GARM" is limited to one per ResendInterval a seat and
// emoji/texts/chat to one per ChatInterval. A person joining a running game gets nothing live until
// his own "GARM" (his catch-up) has gone out. ReceiveFrom says whether a message was Accepted,
// Refused or Limited; a refused or limited one changes nothing but the log.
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

    // A message for the person at a seat, already projected for him; dest is its routing letter.
    using SeatDelivery =
        std::function<void(int seat, int user_id, const std::string& text, const std::string& dest)>;
    // The room's own record, every message once and unprojected: simulators and tests, never a player.
    using Delivery = std::function<void(const std::string& text, const std::string& dest)>;

    // What happened to a message handed to ReceiveFrom.
    enum class Intake { Accepted, Refused, Limited };
    // What Join did.
    enum class Seating { Seated, Returned, Refused };

    CardGameRules52 CG;
    int room_id = 0;
    int typeGame = 0;
    std::array<PlayerData, 4> Players;
    std::array<int, 4> NbTimeNotActive{};
    std::array<bool, 4> isPlayerActive{true, true, true, true};
    // How long a person has for a card and for a bid (or gift); 0 or less: no limit. The room's owner
    // may set them (a single-mode table takes them from the player's settings).
    float PersonPlayDelay = 7;
    float PersonBidDelay = 10;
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

    explicit SrvRoom(const RoomSettings& settings, SeatDelivery seatDelivery = {}, Delivery record = {});
    SrvRoom(const SrvRoom&) = delete;
    SrvRoom& operator=(const SrvRoom&) = delete;

    void SetSeatDelivery(SeatDelivery seatDelivery);
    void SetRecordDelivery(Delivery record);
    const RoomSettings& Settings() const { return settings; }
    // The seed of the room's own generator, for the room's record (never sent to a player); 0 when the
    // room draws from the thread's generator.
    std::uint64_t RecordSeed() const { return recordSeed; }
    GameType Game() const { return settings.game; }
    void init();
    // All four seats at once (simulators, tests): positive ids are people, the others robots.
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
    // The seat draws what the rules say: the cards it owes, or one; the turn passes on.
    void PlayerPickCardsFromDeck(int user_id);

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

    // ---- seats ----
    // A person takes seat 1-4: a free or robot seat, or his own held seat (Returned). Refused when
    // the seat holds another person or is held for someone else, or he sits elsewhere already.
    Seating Join(int seat, const PlayerData& person);
    // The person leaves (connection lost, back to the lobby): robot play at once, seat held for him.
    void Leave(int user_id);
    // The seat 1-4 the person sits at or is held for; 0 when none.
    int SeatOf(int user_id) const;
    bool isPersonAt(int seat) const;
    // The seat is kept for a person who left: robots play it until he is back or the hold ends.
    bool isHeld(int seat) const;
    // The person a held seat waits for, as he sat there (his id and nickname); nothing when the seat
    // is not held.
    std::optional<PlayerData> HeldPerson(int seat) const;
    // A person at the seat waits for his catch-up: live messages are not sent to him yet.
    bool isAwaitingCatchUp(int seat) const;

    // ---- messages ----
    void sendMessage(const std::string& dest, const std::string& code, MessageStruct message);
    // A message from the person the owner knows at this seat.
    Intake ReceiveFrom(int seat, const MessageStruct& message);
    Intake ReceiveFrom(int seat, std::string_view text);
    // The message projected for the reader at a seat: cards he may not see become HiddenCard::Code.
    MessageStruct ViewFor(int seat, const MessageStruct& message) const;
    void PlayerHasChoosedBid(int bid, int user_id, const std::string& tarneeb);
    void PlayerHasChoosedCard(const std::string& card, int user_id, int trick_no);
    void StartGame();
    // The kept records from number from_msg_no, as the reader at the seat sees them, "#"-joined.
    std::string srvGetRoomMessage(int from_msg_no, int seat);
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
    // A person's seat: who sits, who it is held for, and what his table still waits for.
    struct Seat {
        bool person = false;
        bool awaitingCatchUp = false;
        int heldFor = 0;
        std::string heldName; // the nickname of heldFor
        double holdLeft = 0;
        double lastResendAt = -1e9;
        double lastChatAt = -1e9;
    };

    RoomSettings settings;
    SeatDelivery deliverToSeat;
    Delivery deliver;
    // Online rooms and seeded ones draw from their own generator; others from the thread's.
    std::unique_ptr<RandomSource> random;
    std::uint64_t recordSeed = 0;
    std::array<Seat, 4> seats{};
    // Room time, in seconds, since the room was made (paused time included).
    double clock = 0;
    // Seconds the room has waited unstarted, and the pause's time left (below 0: no limit).
    double startWait = 0;
    double pauseLeft = -1;
    // Paused because no person is left: the next person to sit down ends it.
    bool pausedForNobody = false;
    std::chrono::steady_clock::time_point lastClock = std::chrono::steady_clock::now();
    // Room time since lastEventTime, in seconds.
    double sinceLastEvent = 0;
    // Seat that made the last Uno move (played or drew); its empty hand ends the hand.
    int unoMoverSeat = 0;

    bool isUno() const { return settings.game.isUno(); }
    bool isLeekha() const { return settings.game.isLeekha(); }
    bool isTarneeb() const { return settings.game.isTarneeb(); }
    bool isOnline() const { return settings.isOnline(); }
    bool isMasterSeat(int seat) const;
    // The ids in the message agree with the seat's holder.
    bool idsAgree(int seat, const MessageStruct& message) const;
    Intake DoMsgGame(int seat, const MessageStruct& message);
    Intake answerResend(int seat, int fromMsgNo);
    Intake relayTableMessage(int seat, const MessageStruct& message);
    bool isPersonToMove(int user_id) const;
    // "SrvRoom <id>: "<code>" from seat <seat>", the start of the intake's log lines.
    std::string whereFrom(int seat, const std::string& code) const;
    void deliverToPeople(const MessageStruct& message, const std::string& dest);
    void countDownSeats(double seconds);
    void Begin();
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
    void setPause(bool on, double limit);
    void writeLog(const std::string& text, int level) const;
};

} // namespace kerno
