#pragma once

namespace kerno {

// Keeps at most one of the toggles below it on (those not under a nearer group).
class ToggleGroup {
public:
    bool allowSwitchOff = false; // a press on the toggle that is on turns it off
};

} // namespace kerno
