#pragma once

#include <cstdint>
#include <random>

namespace kerno {

// A generator with its own state. The engine's draws (CardGameRules52::getRandomInt and friends) come
// from the thread's own source, or from the one a Use puts in place: a room that steps under its own
// source replays the same game from the same seed on any thread, whatever other rooms draw meanwhile.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) { Reset(seed); }

    void Reset(std::uint64_t seed) {
        engine.seed(seed);
        callSeedState = seed ^ 0x6A09E667F3BCC908ULL;
    }

    // The source draws on this thread come from while it lives; the previous one comes back after.
    class Use {
    public:
        explicit Use(RandomSource* source);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        RandomSource* previous;
        bool active;
    };

    // The source in use on this thread.
    static RandomSource& Current();

    std::mt19937_64 engine;
    std::uint64_t callSeedState = 0;
};

} // namespace kerno
