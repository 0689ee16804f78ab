/*
 * Turns elapsed time into progress along a curve: Apply settles both ends first, so the formulas
 * only see t strictly between 0 and 1, and Parse finds a curve by name.
 */
#include "ui/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace kerno {

namespace {

constexpr float kPi = 3.14159265358979f;
// Sets how far the back curves overshoot, about 10% of the way.
constexpr float kBack = 1.70158f;

// Four parabolic arcs, the last three shifted to their own centres: t = 0.5 falls in the second,
// becomes about -0.045 and gives about 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}

} // namespace

float Easing::Apply(Ease e, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return e == Ease::Shake ? 0 : 1;
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InBack:
        return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
        float u = t - 1;
        return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case Ease::InBounce:
        // The out curve run backwards, flipped in both time and value.
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::Shake:
        return std::sin(t * 6 * kPi) * (1 - t); // three swings, fading out
    }
    return t;
}

bool Easing::Parse(std::string_view name, Ease& out) {
    // A new Ease value needs an entry here, and the array size raised, before Parse can find it.
    static const std::array<std::pair<std::string_view, Ease>, 11> names{{
        {"linear", Ease::Linear},
        {"in-quad", Ease::InQuad},
        {"out-quad", Ease::OutQuad},
        {"in-out-quad", Ease::InOutQuad},
        {"in-back", Ease::InBack},
        {"out-back", Ease::OutBack},
        {"in-bounce", Ease::InBounce},
        {"out-bounce", Ease::OutBounce},
        {"in-sine", Ease::InSine},
        {"out-sine", Ease::OutSine},
        {"shake", Ease::Shake},
    }};
    for (auto& [n, e] : names)
        if (n == name) {
            out = e;
            return true;
        }
    return false;
}

} // namespace kerno
