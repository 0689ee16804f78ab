#pragma once

#include "protocol/GameType.h"

#include <array>
#include <string>
#include <string_view>

namespace kerno {

// Process-wide settings and shared state: game type, mode, timings, identity, separators.
class DataManager {
public:
    // Room server timings (seconds).
    static inline float PlayDelay = 7;
    static inline float BidDelay = 10;
    static inline float AutoDelay = 0.1f;
    static inline float TrickEndDelay = 1.5f;
    static inline float NewHandDelay = 5;

    // Table timings (seconds).
    static inline float SendPlayedCardDelay = 0.25f;
    static inline float TransitionDelay = 0.2f;
    static inline float FastTransitionDelay = 0;

    // Mode and identity.
    static inline bool isSingleMode = true;
    static inline int typeGame = 6;
    // The card game of `typeGame`; a number outside the card games reads as 400.
    static GameType CurrentGame() { return GameType::FromNumber(typeGame).value_or(GameType::Game400); }
    static inline const std::array<std::string, 8> gameNames = {
        "400", "Tarneeb", "Leekha", "Leekha JD", "Leekha Spot", "Leekha Pip", "UNO", "Hangman"};
    static inline int GameVersionClient = 209;
    static inline std::string gameVersionServer = "1.0";
    static inline int Localplayer_id = -1;
    static inline int Masterplayer_id = -1;
    static inline std::string GameParam;
    static inline bool isGameStarted = false;
    static inline bool isDoingEvent = false;
    static inline bool isLastEvent = false;
    static inline bool isDebugMode = false;
    static inline bool isDebugLog = false;
    static inline bool markBestCard = false;
    static inline bool isSelectionByClick = false;

    // Defined for completeness; no part of the system reads them.
    static inline bool AdsTestMode = false;
    static inline bool isInputAllowed = true;
    static inline bool isDebug_CG = false;
    static inline bool c_LeekhaGift = true;
    static inline bool c_Tarneeb = true;
    static inline float NetworkDelay = 0.1f;
    static inline float NetworkReconnectDelay = 5;
    static inline int NetworkMaxplayer = 10000;
    static inline std::string PlayerNickName;
    static inline bool isRoomToCreate = false;
    static inline std::string BaseUsrl = "http://localhost:5000/api/SrvManager";

    // Separators of every text format of the protocol.
    static inline const std::string MSG_SEP = ";";
    static inline const std::string MSG_SEP_SCORE = ":";
    static inline const std::string MSG_SEP_PLAYER = "*";
    static inline const std::string MSG_SEP_PLAYERDATA = "/";
    static inline const std::string MSG_SEP_SCORE_PANEL = "*";
    static inline const std::string MSG_SEP_LINE = "#";
    static inline const std::string MSG_SEP_ROOM1 = "*";
    static inline const std::string MSG_SEP_ROOM2 = "|";

    // Seconds a turn is allowed (robots: current_user_id below 0).
    static float GetUserInterval(int trickNo, int PlayerOrder, int current_user_id);
    // Empty addresses are valid; \w matches letters and digits of any script.
    static bool IsValidEmail(std::string_view email);
    // Cut or right-padded with blanks to size characters.
    static std::string FixedLengthString(std::string_view input, int size);
    static std::string StrLeft(std::string_view str, int n);
    static std::string StrRight(std::string_view str, int n);
    static bool CheckDirectoryExists(std::string_view path);
};

} // namespace kerno
