/*
 * Opens a table in single mode from a game name and tells its play as text lines. Open resolves
 * the name through GameCode and stores the result in DataManager::typeGame. Describe reads that
 * shared value back to choose card notation and the winner's wording, so it has to match the table
 * being described. Register sets the asset folders and routes the profile layer's scene changes
 * into the registry.
 */
#include "app/SingleTable.h"

#include "app/ClientCore.h"
#include "app/SceneRegistry.h"
#include "base/I18n.h"
#include "profile/PictureManager.h"
#include "profile/ProfileManager.h"
#include "protocol/Consts.h"
#include "protocol/DataManager.h"
#include "protocol/MessageStruct.h"
#include "table/GameManager.h"
#include "table/GameTable.h"
#include "ui/SceneLoader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace kerno {

// Lowercases the name and drops "-", "_" and spaces before comparing, so "Leekha-JD" becomes
// "leekhajd" and gives 3. An empty name matches no row and gives nullopt.
std::optional<int> SingleTable::GameCode(std::string_view name) {
    std::string key;
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ') key += char(std::tolower(static_cast<unsigned char>(c)));
    // A row's position is the game code returned, and its second column repeats that position as
    // text. Reordering rows would change the meaning of the tests on 6 in ReadableCard and on 0
    // and 1 in Describe.
    static const std::array<std::array<const char*, 2>, 7> names = {{{"400", "0"},
                                                                     {"tarneeb", "1"},
                                                                     {"leekha", "2"},
                                                                     {"leekhajd", "3"},
                                                                     {"leekhaspot", "4"},
                                                                     {"leekhapip", "5"},
                                                                     {"uno", "6"}}};
    for (int i = 0; i < int(names.size()); ++i)
        if (key == names[i][0] || key == names[i][1]) return i;
    return std::nullopt;
}

void SingleTable::Register(SceneRegistry& registry) {
    SceneLoader::SetAssetRoot(ClientCore::AssetFolder().string());
    I18n::assetsDir = ClientCore::AssetFolder();
    PictureManager::BuiltInFolder = ClientCore::AssetFolder() / "images";
    registry.Register("Game", [] { return GameTable::Make(); });
    // The callback keeps a reference, so the registry must outlive every use of loadScene. GoTo
    // only records the name, leaving the switch itself for the end of the frame.
    ProfileManager::loadScene = [&registry](const std::string& name) { registry.GoTo(name); };
}

bool SingleTable::Open(std::string_view game, std::string& firstScene) {
    std::optional<int> code = GameCode(game);
    if (!code) {
        // A string_view need not end in a zero byte, hence the explicit length in the format.
        std::fprintf(stderr,
                     "kerno: no game named %.*s (400, tarneeb, leekha, leekha-jd, leekha-spot, "
                     "leekha-pip, uno)\n",
                     int(game.size()), game.data());
        return false;
    }
    // Reached only for a known game; a failed lookup leaves typeGame, isSingleMode and firstScene
    // as they were.
    DataManager::typeGame = *code;
    DataManager::isSingleMode = true;
    firstScene = "Game";
    return true;
}

std::string SingleTable::ReadableCard(const std::string& code, int game) {
    // Both notations need at least two characters; anything shorter, even an empty code, comes
    // back unchanged.
    if (code.size() < 2) return code;
    if (game == 6) {
        // Wild cards are matched whole, before the colour is read, because their "W" would
        // otherwise fall through to "yellow".
        if (code == "WC") return "wild";
        if (code == "WF") return "wild +4";
        // Colour comes first here and the symbol is the rest, so "R" has two meanings by position:
        // "RR" reads "red reverse", "B7" reads "blue 7".
        const char colour = code[0];
        const std::string symbol = code.substr(1);
        const char* name = colour == 'B'   ? "blue"
                           : colour == 'G' ? "green"
                           : colour == 'R' ? "red"
                                           : "yellow";
        const std::string what = symbol == "R"   ? "reverse"
                                 : symbol == "S" ? "skip"
                                 : symbol == "T" ? "+2"
                                                 : symbol;
        return std::string(name) + " " + what;
    }
    // In the other games the suit is the last character and the rank all before it, which keeps
    // two-digit ranks whole: "10C" gives "10♥", "DP" gives "Q♠", "1T" gives "A♣".
    const std::string rank = code.substr(0, code.size() - 1);
    const std::string shown = rank == "V"   ? "J"
                              : rank == "D" ? "Q"
                              : rank == "R" ? "K"
                              : rank == "1" ? "A"
                                            : rank;
    return shown + Suit(code.back());
}

std::string SingleTable::Suit(char letter) {
    // Any letter other than C, P or K falls through to clubs.
    return letter == 'C' ? "\u2665" : letter == 'P' ? "\u2660" : letter == 'K' ? "\u2666" : "\u2663";
}

std::string SingleTable::Describe(const MessageStruct& m, const GameManager& table) {
    // Seats count from 1, so 0 is free to mean that nobody at the table has this id; arrays
    // indexed by seat need s - 1.
    auto seatOf = [&](int id) {
        for (int i = 0; i < 4; ++i)
            if (table.UserId[i] == id) return i + 1;
        return 0;
    };
    auto who = [&](int id) {
        const int s = seatOf(id);
        return s ? table.NickNames[s - 1] + " (seat " + std::to_string(s) + ")"
                 : "player " + std::to_string(id);
    };
    const int game = DataManager::typeGame;
    const std::string& c = m.CodeMsg;
    if (c == Consts::EV_HAND_BEGIN) return "--- hand " + std::to_string(m.handNo) + " begins";
    if (c == Consts::EV_BID_PLAYER_BID) {
        // One event serves two phases: card codes in s1 mean three cards handed on, while an empty
        // s1 means a bid, where a negative i1 is a pass and 7 reads "bids 7".
        if (!m.s1.empty())
            return who(m.PlayerTarget) + " passes " + ReadableCard(m.s1, game) + " " +
                   ReadableCard(m.s2, game) + " " + ReadableCard(m.s3, game);
        return who(m.PlayerTarget) + (m.i1 < 0 ? " passes" : " bids " + std::to_string(m.i1));
    }
    // Without a trump letter in s2 no later test matches either, and the message yields no line.
    if (c == Consts::EV_BID_END && !m.s2.empty()) return "bidding closed, trump " + Suit(m.s2[0]);
    if (c == Consts::EV_PLAYER_PLAY_CARD) return who(m.PlayerTarget) + " plays " + ReadableCard(m.s1, game);
    if (c == Consts::EV_SEND_PICKED_CARD) return who(m.i1) + " picks " + std::to_string(m.i2);
    if (c == Consts::EV_UNO_CHANGE_ORIENTATION) return std::string("direction of play turns");
    if (c == Consts::EV_UNO_SKIP_ANIMATION) return who(m.i1) + " is skipped";
    // Every trick has a winner; a local player without an account has id 0.
    if (c == Consts::EV_TRICK_END && m.trickNo > 0)
        return "trick " + std::to_string(m.trickNo) + " to " + who(m.i2) + ", " + std::to_string(m.i1) +
               " points";
    if (c == Consts::EV_HAND_END) {
        std::string line = "=== " + table.HandSummary() + "; totals:";
        for (int i = 0; i < 4; ++i)
            line += " " + table.NickNames[i] + " " + std::to_string(table.scoreHand[i]);
        // Here s2 is a game-over flag rather than a suit, and i2 holds the winner's id.
        if (m.s2 == "O") {
            const int s = seatOf(m.i2);
            // Codes 0 and 1 (400 and Tarneeb) name both partners. A winner without a seat takes
            // the other branch, since s - 1 would index before the array.
            if (game <= 1 && s) // partners win together
                line += "; game over, won by " + table.NickNames[s - 1] + " & " +
                        table.NickNames[table.getPartner(s) - 1];
            else
                line += "; game over, won by " + who(m.i2);
        }
        return line;
    }
    return "";
}

} // namespace kerno
