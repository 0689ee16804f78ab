#pragma once

namespace kerno {

// One game type's totals of a player, without level or id.
class PlayerStats {
public:
    int GameCode = 0;
    int PlayerScore = 0;
    int gamesCount = 0;
    int gamesWon = 0;
    int gamesLost = 0;
};

} // namespace kerno
