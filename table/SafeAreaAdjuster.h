#pragma once

#include "ui/Behaviour.h"

namespace kerno {

// Fits its element to the screen's safe area (the part not covered by notches and rounded corners), as
// the scene knows it. The element is taken to lie on a full-screen panel.
class SafeAreaAdjuster : public Behaviour {
public:
    void Start() override;
};

} // namespace kerno
