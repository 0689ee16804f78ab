#pragma once

#include <cstdint>

namespace kerno {

// A scene's time in seconds, advanced only by its frame updates. While a tween's completion or a
// sequence's wait is being handled, `now` is the exact moment it fell due, so that what is started
// from there keeps exact time even when the frame went past it.
struct SceneClock {
    double now = 0;
    std::uint64_t frame = 0; // frame updates so far
};

} // namespace kerno
