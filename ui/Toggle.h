#pragma once

#include <functional>
#include <string>

namespace kerno {

class Node;

// An on/off switch. Its child named `checkmark` is active exactly while it is on. A toggle belongs to
// the nearest ancestor that has a ToggleGroup part, which keeps at most one of its toggles on.
class Toggle {
public:
    bool isOn = false;
    bool interactable = true;
    std::string checkmark = "Checkmark";
    std::function<void(bool)> onValueChanged;

    // Sets the state, updates the mark and the group, and calls onValueChanged when it changed.
    static void Set(Node& node, bool on);
};

class ToggleGroup {
public:
    bool allowSwitchOff = false; // a press on the toggle that is on turns it off
};

} // namespace kerno
