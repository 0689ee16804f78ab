#pragma once

#include "ui/Behaviour.h"
#include "ui/Geometry.h"

#include <functional>

namespace kerno {

// Fits its element to the screen's safe area (the part not covered by notches and rounded corners).
// The element is taken to lie on a full-screen panel.
class SafeAreaAdjuster : public Behaviour {
public:
    // The safe area in screen pixels from the bottom left, and the screen's size; the whole screen
    // when the platform tells nothing.
    static inline std::function<Rect()> SafeArea;
    static inline std::function<Vec2()> ScreenSize;

    void Start() override;
};

} // namespace kerno
