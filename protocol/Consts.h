/*
 * Keeps the protocol's event codes in one macro table and expands it wherever the name and code
 * pairs are needed, so the two uses cannot drift apart. The table takes another macro, X, and
 * calls it once per row with a constant name and its code. Here the rows become string constants
 * of the class; for the dictionary behind GetName the same rows become map entries, so one new row
 * gives both the constant and its log name. Beside the table stand one constant declared by hand
 * and the scrambling key, the one value here that can change at run time.
 */
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// Every event code of the protocol with its constant name, in the order of the protocol's tables.
#define KERNO_EVENT_CODES(X)                                                                                 \
    X(EV_NEW_GAME, "GN")                                                                                     \
    X(EV_START_GAME, "GS")                                                                                   \
    X(EV_HAND_BEGIN, "HB")                                                                                   \
    X(EV_CARD_DISTRIBUTION, "CD")                                                                            \
    X(EV_TRICK_BEGIN, "TB")                                                                                  \
    X(EV_TRICK_END, "TE")                                                                                    \
    X(EV_HAND_END, "HE")                                                                                     \
    X(EV_CARD_FROM_TABLE_TO_DECK, "CFTTD")                                                                   \
    X(EV_BID_YOUR_TIME_TO, "BYT")                                                                            \
    X(EV_BID_PLAYER_CHOOSE_BID, "BPC")                                                                       \
    X(EV_BID_PLAYER_BID, "BPB")                                                                              \
    X(EV_BID_END, "BE")                                                                                      \
    X(EV_PLAYER_YOUR_TIME_TO_PLAY, "PYT")                                                                    \
    X(EV_PLAYER_PLAY_CHOOSE_CARD, "PCC")                                                                     \
    X(EV_PLAYER_PLAY_CARD, "PPC")                                                                            \
    X(EV_PLAYER_ASK_PICK_CARD, "PAPC")                                                                       \
    X(EV_SEND_PICKED_CARD, "SPC")                                                                            \
    X(EV_UNO_CHANGE_ORIENTATION, "UCO")                                                                      \
    X(EV_UNO_SKIP_ANIMATION, "USKA")                                                                         \
    X(EV_UNO_CHANGE_COLOR, "UCHC")                                                                           \
    X(EV_ASK_RESEND_MSG, "GARM")                                                                             \
    X(EV_PLAYER_AUTO, "P_AUTO")                                                                              \
    X(EV_PLAYER_DISCONNECT, "PDC")                                                                           \
    X(EV_ROOM_PAUSE, "RP")                                                                                   \
    X(EV_ROOM_CONTINUE, "RC")                                                                                \
    X(EV_ROOM_MSG_EMOJ, "RME")                                                                               \
    X(EV_ROOM_MSG_CHAT, "RMC")                                                                               \
    X(EV_ROOM_MSG_TXT, "RMT")                                                                                \
    X(EV_PLAYER_CONNECT, "PC")                                                                               \
    X(EV_LOBY_PLAYER_ASK_AVAILABLE_ROOMS, "LCAAR")                                                           \
    X(EV_LOBY_AVAILABLE_ROOMS, "LAR")                                                                        \
    X(EV_LOBY_PLAYER_ASK_TO_CREATE_ROOM, "LCACR")                                                            \
    X(EV_LOBY_PLAYER_ASK_TO_JOIN_ROOM, "LCAJR")                                                              \
    X(EV_LOBY_ROOM_JOINED, "LRJ")                                                                            \
    X(EV_LOBY_PLAYER_ASK_QUICK_PLAY, "LCAQP")                                                                \
    X(EV_PLAYER_INFO, "LPINFO")                                                                              \
    X(EV_LOBY_PLAYER_ASK_TO_CONNECT_SERVER, "LCACS")                                                         \
    X(EV_LOBY_CONNECTING_INFO, "LCI")                                                                        \
    X(EV_LOBY_CONNECTING_INFO2, "LCI2")                                                                      \
    X(EV_PLAYER_IMAGE, "LPIMG")                                                                              \
    X(EV_PLAYER_INFO_PUT, "LPIP")                                                                            \
    X(EV_PLAYER_INFO_PUT_RESPONSE, "LPIPR")                                                                  \
    X(EV_PROFILE_PLAYER_ASK_LOGIN, "FPAL")                                                                   \
    X(EV_PROFILE_PLAYER_ASK_CREATE, "FPAC")                                                                  \
    X(EV_PROFILE_PLAYER_ASK_SAVE, "FPAS")                                                                    \
    X(EV_PROFILE_SERVER_CONFIRM_LOGIN, "FSCL")                                                               \
    X(EV_PROFILE_SERVER_REFUSE_LOGIN, "FSRL")                                                                \
    X(EV_PROFILE_SERVER_REFUSE_VERSION, "FSRVERS")                                                           \
    X(EV_PROFILE_DELETE_ACCOUNT_PLAYER, "FSDELACC")                                                          \
    X(EV_PROFILE_SCENE_NAME, "FSN")                                                                          \
    X(EV_PROFILE_SAVE_STAT, "FSS")                                                                           \
    X(EV_LEADERBOARD_REQUEST, "FLREQ")                                                                       \
    X(EV_LEADERBOARD_RESPONSE, "FLRESP")                                                                     \
    X(EV_FREIND_SEARCH, "FFSEARCH")                                                                          \
    X(EV_FREIND_SAVE, "FFSAVE")                                                                              \
    X(EV_PROFILE_ASK_FOR_AVATARS, "FAFA")                                                                    \
    X(EV_PROFILE_LIST_AVATARS, "FLA")                                                                        \
    X(EV_PROFILE_ASK_FOR_PICTURE, "FAFP")                                                                    \
    X(EV_PROFILE_PLAYER_ASK_SIGNUP, "FPASUP")                                                                \
    X(EV_PROFILE_SERVER_CONFIRM_SIGNUP, "FSCSUP")                                                            \
    X(EV_PROFILE_SERVER_REFUSE_LOGIN_MAXPLAYERS, "FSRLMP")                                                   \
    X(EV_PROFILE_PLAYER_PICTURE_GET, "FPPG")                                                                 \
    X(EV_CHAT_GET_LIST, "CGLIST")                                                                            \
    X(EV_CHAT_GET_PLYER, "CGPLAYER")                                                                         \
    X(EV_CHAT_SEND_TXT, "CSTXT")                                                                             \
    X(EV_CHAT_MARK_READED, "CREADED")                                                                        \
    X(EV_CHAT_DEL, "CSDEL")                                                                                  \
    X(EV_CHAT_GET_NB, "CGETNB")                                                                              \
    X(EV_CHAT_SEND_EMOJ, "CSEMOJ")                                                                           \
    X(EV_CHAT_SEND_PHOTO, "CSPHOTO")

namespace kerno {

// The event codes carried in MessageStruct::CodeMsg, and their names for log lines.
class Consts {
public:
// Turns one row into one constant: X(EV_NEW_GAME, "GN") becomes static inline const std::string
// EV_NEW_GAME = "GN"; with its semicolon. The semicolon belongs to this macro because the rows
// follow each other without a separator; the dictionary's macro ends its rows with a comma for the
// same reason. The inline keyword lets the definition stand in a header included by many sources
// while the program still holds one object per constant. These are std::string objects, not
// integer values, so a code is compared with == and cannot be a case label in a switch.
#define KERNO_EVENT_CONSTANT(name, code) static inline const std::string name = code;
    // Two rows with the same name stop the build, since a class cannot declare a member twice. Two
    // rows with the same code do compile, but a comparison could no longer tell the events apart,
    // and the dictionary, keyed by code, would keep just one of the names. Check a new code
    // against the whole table and against "FSDISCONNECT" below, which stands outside it. Codes may
    // share a beginning, as "LCI" and "LCI2" do, so compare them whole and not by prefix. Only the
    // row macro is undefined afterwards; KERNO_EVENT_CODES must stay defined because the
    // dictionary expands it again.
    KERNO_EVENT_CODES(KERNO_EVENT_CONSTANT)
#undef KERNO_EVENT_CONSTANT

    // A constant only: the dictionary leaves it out, so its log lines show the bare code.
    static inline const std::string EV_PROFILE_SERVER_DISCONNECT_PLAYER = "FSDISCONNECT";

    // The scrambling key shared with the server and every stored profile. A setting: Network loads it
    // at start from the environment or the configuration file; this is its default.
    static inline const std::string DEFAULT_CRYPT_KEY = "Qm7tRfa3Vx9LpE2kWc5NdJ8hYg4ZbT6s";
    // Starts as a copy of the default, so assigning a new key here leaves DEFAULT_CRYPT_KEY
    // unchanged. The default has to stay declared above this line: the order of declaration is
    // what guarantees that the source string is built before this copy is taken. The variable is
    // one plain string for the whole process, without synchronisation, so it must be set before
    // other threads begin to read it. Code that reads it later sees the new value, while anything
    // that copied it earlier keeps the old one.
    static inline std::string CRYPT_KEY = DEFAULT_CRYPT_KEY;

    // Code -> constant name, built on first use.
    static const std::unordered_map<std::string, std::string>& constants();
    // The constant name of a code, or the code itself when it has none.
    static std::string GetName(std::string_view code);
};

} // namespace kerno
