#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace kerno {

// Headless all-robot games of one type in one room, its clock driven step by step.
class SimRun {
public:
    struct Options {
        int typeGame = 1;
        int games = 1;
        std::uint64_t seed = 1;
        bool singleDeal = true;
        std::ostream* trace = nullptr; // every room message with the room's time, when set
    };
    struct Summary {
        int games = 0;
        int hands = 0;
        long messages = 0;
        long decisions = 0; // bids and gifts recorded, cards played, draws
        std::array<long, 4> finalScores{};
        std::array<int, 4> wins{}; // seats marked winner in the final ranking
        double roomSeconds = 0;
        double wallSeconds = 0;
    };

    // The game type of a name as players know it ("400", "tarneeb", "leekha-jd", "uno" ...) or of
    // its numeric code.
    static std::optional<int> GameCode(std::string name);
    static std::string GameName(int typeGame);

    // Runs the games; progress (games done) is reported after each finished game.
    static Summary Run(const Options& options, const std::function<void(int)>& progress = {});
};

} // namespace kerno
