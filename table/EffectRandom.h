#pragma once

#include <cstdint>
#include <random>

namespace kerno {

// The random draws of the display effects (styles, colours, waits); tests seed it.
class EffectRandom {
public:
    static void Seed(std::uint32_t seed) { Engine().seed(seed); }
    // A whole number in [low, high) (low when the range is empty).
    static int Range(int low, int high) {
        if (high <= low) return low;
        return std::uniform_int_distribution<int>(low, high - 1)(Engine());
    }
    // A real number in [low, high].
    static float Real(float low, float high) {
        if (high <= low) return low;
        return std::uniform_real_distribution<float>(low, high)(Engine());
    }

private:
    static std::mt19937& Engine() {
        static std::mt19937 engine{std::random_device{}()};
        return engine;
    }
};

} // namespace kerno
