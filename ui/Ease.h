#pragma once

#include <string_view>

namespace kerno {

// Easing curves: Apply maps the share of time elapsed (0..1) to the share of the way done.
// Every curve starts at 0 and ends at 1, except Shake, which swings about the start and ends on it.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InBack,
    OutBack,
    InBounce,
    OutBounce,
    InSine,
    OutSine,
    Shake
};

class Easing {
public:
    static float Apply(Ease e, float t);
    // "in-back", "out-quad", … (the names scene files use); false for an unknown name.
    static bool Parse(std::string_view name, Ease& out);
};

} // namespace kerno
