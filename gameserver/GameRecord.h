#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kerno {

// One online game as it is kept: who sat where, every hand's deal seed and totals, the final ranking.
class GameRecord {
public:
    struct Seat {
        int playerId = 0; // people positive, robots negative, 0 once the account is deleted
        int score = 0;    // final score, set at the game's end
        int rank = 0;     // 1-based final rank, 0 until the game's end
    };
    struct Hand {
        int handNo = 0;
        std::uint64_t dealSeed = 0;
        std::array<int, 4> totals{}; // the four seats' scores after this hand
    };

    std::int64_t id = 0;
    int roomId = 0;
    int gameType = 0;
    std::string startedAt; // "yyyyMMdd HH:mm:ss"
    std::string endedAt;   // empty while the game runs
    std::array<Seat, 4> seats{};
    std::vector<Hand> hands;
    int winnerId = 0;

    bool operator==(const GameRecord&) const = default;
};

} // namespace kerno
