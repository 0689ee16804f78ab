/*
 * Converts statistics to and from the protocol text and applies the result of a finished game. An
 * entry is written as 0*7*12*1.5*3*2*1/ and read back by splitting on "/" first and on "*" second.
 * Both directions depend on the same field order, so a change to one needs the same change in the
 * other.
 */
#include "protocol/GameStats.h"

#include "base/Log.h"
#include "protocol/DataManager.h"
#include "protocol/TextFields.h"

#include <algorithm>

namespace kerno {

namespace {

// Devices with a "," locale wrote levels as "1,5"; read them too.
bool ParseLevel(std::string text, float& out) {
    std::replace(text.begin(), text.end(), ',', '.');
    return TextFields::ParseFloat(text, out);
}

bool ParseEntry(const std::string& piece, GameStats& s, std::string& error) {
    std::vector<std::string> v = TextFields::Split(piece, DataManager::MSG_SEP_PLAYER[0]);
    if (v.size() < 7) {
        error = "IndexOutOfRange - " + std::to_string(v.size()) + " values of 7 in " + piece;
        return false;
    }
    // The && chain stops at the first value that does not parse, leaving s partly filled; the
    // caller drops it. Values after the seventh are ignored.
    bool ok = TextFields::ParseInt(v[0], s.GameCode) && TextFields::ParseInt(v[1], s.Id) &&
              TextFields::ParseInt(v[2], s.PlayerScore) && ParseLevel(v[3], s.PlayerLevel) &&
              TextFields::ParseInt(v[4], s.gamesCount) && TextFields::ParseInt(v[5], s.gamesWon) &&
              TextFields::ParseInt(v[6], s.gamesLost);
    if (!ok) error = "FormatException - a value does not read in " + piece;
    return ok;
}

} // namespace

std::string GameStats::GameStatsToString(const std::vector<GameStats>& list) {
    const std::string& sep = DataManager::MSG_SEP_PLAYER;
    std::string out;
    for (const GameStats& s : list) {
        out += std::to_string(s.GameCode) + sep + std::to_string(s.Id) + sep + std::to_string(s.PlayerScore) +
               sep + TextFields::FloatText(s.PlayerLevel) + sep + std::to_string(s.gamesCount) + sep +
               std::to_string(s.gamesWon) + sep + std::to_string(s.gamesLost) +
               DataManager::MSG_SEP_PLAYERDATA;
    }
    return out;
}

std::optional<std::vector<GameStats>> GameStats::StringToGameStats(std::string_view text) {
    std::vector<GameStats> list;
    for (const std::string& piece : TextFields::Split(text, DataManager::MSG_SEP_PLAYERDATA[0])) {
        // Each written entry ends with "/", so the empty text after the last one must not count as
        // a broken entry. Empty input therefore gives an empty list, not nullopt.
        if (piece.empty()) continue;
        GameStats s;
        std::string error;
        if (!ParseEntry(piece, s, error)) {
            Log::w("StringToGameStats: " + error, 5);
            // One unreadable piece discards the entries already read, so callers get the full list
            // or nothing.
            return std::nullopt;
        }
        list.push_back(s);
    }
    return list;
}

bool GameStats::IsWinningRank(int position) const {
    const bool partners = GameCode == 0 || GameCode == 1;
    return position == 1 || (position == 2 && partners);
}

// Second place with GameCode 0 earns 4 points, or 2 in single mode, and counts as a win; with
// GameCode 2 it earns 2 in both modes and no win. Ranks outside 1 to 4 add nothing.
int GameStats::AddGameEnd(int position, bool partnerOfWinner, bool singleMode) {
    int points = 0;
    if (position == 1)
        points = singleMode ? 3 : 5;
    else if (position == 2)
        points = !IsWinningRank(2) ? 2 : singleMode ? 2 : 4;
    else if (position == 3)
        points = partnerOfWinner ? 2 : 1;
    else if (position == 4)
        points = partnerOfWinner ? 1 : 0;
    if (IsWinningRank(position)) gamesWon++;
    PlayerScore += points;
    return points;
}

} // namespace kerno
