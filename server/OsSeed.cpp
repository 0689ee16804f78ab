/*
 * Fills a 64-bit seed from libsodium; sodium_init may be called repeatedly, and a failure is
 * logged without stopping the draw.
 */
#include "server/OsSeed.h"

#include "base/Log.h"

#include <sodium.h>

namespace kerno {

std::uint64_t OsSeed::Draw() {
    if (sodium_init() < 0) Log::w("SrvRoom: libsodium did not start; seeding anyway", 5);
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return seed;
}

} // namespace kerno
