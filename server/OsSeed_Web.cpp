#include "base/Log.h"
#include "server/OsSeed.h"

#include <unistd.h>

namespace kerno {

// getentropy is the browser's crypto.getRandomValues in a page.
std::uint64_t OsSeed::Draw() {
    std::uint64_t seed = 0;
    if (getentropy(&seed, sizeof seed) != 0)
        Log::w("SrvRoom: no randomness from the browser; seeding anyway", 5);
    return seed;
}

} // namespace kerno
