#pragma once

#include "protocol/GameStats.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kerno {

// Where the rooms report their games: who sat where, every hand's totals and seed, the final ranking,
// and the statistics those games add. Calls may come from any room's strand.
class GameLog {
public:
    struct Seat {
        int playerId = 0; // people positive, robots negative
        int score = 0;
        int rank = 0; // 1-based, 0 until the game's end
    };
    struct Hand {
        int handNo = 0;
        std::uint64_t dealSeed = 0;
        std::array<int, 4> totals{};
    };

    virtual ~GameLog() = default;
    // A new game; statDeltas count it for the people seated. The game's id, or -1.
    virtual std::int64_t GameStarted(int roomId, int gameType, const std::array<Seat, 4>& seats,
                                     const std::vector<GameStats>& statDeltas) = 0;
    virtual bool HandEnded(std::int64_t gameId, const Hand& hand) = 0;
    virtual bool GameFinished(std::int64_t gameId, const std::array<Seat, 4>& seats, int winnerId,
                              const std::vector<GameStats>& statDeltas) = 0;
};

} // namespace kerno
