#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// One game type's statistics of one player.
class GameStats {
public:
    int GameCode = 0;
    int Id = 0;
    int PlayerScore = 0;
    float PlayerLevel = 0;
    int gamesCount = 0;
    int gamesWon = 0;
    int gamesLost = 0;

    // Each entry as its seven fields joined by "*", followed by "/"; PlayerLevel always with ".".
    static std::string GameStatsToString(const std::vector<GameStats>& list);
    // The reverse; nothing (logged) when a piece does not read. A "," in PlayerLevel is read as ".".
    static std::optional<std::vector<GameStats>> StringToGameStats(std::string_view text);

    // Counts a finished game at 1-based rank `position` in this entry's game type: the points of the
    // ranking table go to PlayerScore and a win to gamesWon; returns the points. gamesLost is left to
    // the caller (the client never counts losses).
    int AddGameEnd(int position, bool partnerOfWinner, bool singleMode);
    // Whether rank `position` counts as a win in this entry's game type (2 wins too with partners).
    bool IsWinningRank(int position) const;

    bool operator==(const GameStats&) const = default;
};

} // namespace kerno
