/*
 * Supplies the game's random numbers, from an engine owned by the thread or from a source
 * installed for a scope. RandomSource::Current() picks between the two, and Seed(), getRandomInt()
 * and NextCallSeed() act on the one it returns. drawFrom() stands apart and advances only the
 * caller's counter.
 */
#include "rules/CardGameRules52.h"
#include "rules/RandomSource.h"

#include <cmath>
#include <limits>
#include <random>

namespace kerno {

namespace {

RandomSource& ThreadSource() {
    thread_local RandomSource source = [] {
        std::random_device device;
        return RandomSource((static_cast<std::uint64_t>(device()) << 32) ^ device());
    }();
    return source;
}

// Not owned: a source handed to Use must outlive that scope.
thread_local RandomSource* inUse = nullptr;

RandomSource& Current() {
    return RandomSource::Current();
}

// splitmix64: a well-spread seed from a simple counter.
std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;

// min <= n < max, unbiased by rejection and independent of the standard library's distributions.
template <typename Next> int Bounded(Next next, int min, int max) {
    if (max <= min) return min;
    // Widening to 64 bits first keeps max - min from overflowing int.
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
    std::uint64_t x;
    do {
        x = next();
    } while (x >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(x % range));
}

} // namespace

RandomSource& RandomSource::Current() {
    return inUse ? *inUse : ThreadSource();
}

// A null source leaves the current one in place, and the destructor then restores nothing.
RandomSource::Use::Use(RandomSource* source) : previous(inUse), active(source != nullptr) {
    if (active) inUse = source;
}

RandomSource::Use::~Use() {
    if (active) inUse = previous;
}

void CardGameRules52::Seed(std::uint64_t seed) {
    Current().Reset(seed);
}

int CardGameRules52::getRandomInt(int min, int max) {
    return Bounded([] { return Current().engine(); }, min, max);
}

int CardGameRules52::drawFrom(std::uint64_t& stream, int min, int max) {
    return Bounded(
        [&stream] {
            stream += kGolden;
            return Mix(stream);
        },
        min, max);
}

int CardGameRules52::GetBiasedRandom(int min, int max, double biasPower) {
    // Dropping 11 bits leaves 53, so r lies in [0, 1). Powers above 1 favour min: for 0 to 10 with
    // power 2, r = 0.5 gives 2.
    const double r = static_cast<double>(Current().engine() >> 11) * 0x1.0p-53;
    return static_cast<int>(std::pow(r, biasPower) * (max - min) + min);
}

std::uint64_t CardGameRules52::NextCallSeed() {
    auto& state = Current().callSeedState;
    state += kGolden;
    return Mix(state);
}

} // namespace kerno
