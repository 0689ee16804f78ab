#pragma once

#include <functional>
#include <string>

namespace kerno {

class Node;

// An on/off switch. Its child named `checkmark` is active exactly while it is on. A toggle belongs to
// the nearest ancestor that has a ToggleGroup part.
class Toggle {
public:
    bool isOn = false;
    bool interactable = true;
    std::string checkmark = "Checkmark";
    std::function<void(bool)> onValueChanged;

    // Sets the state, updates the mark and the group, and calls onValueChanged when it changed.
    static void Set(Node& node, bool on);
};

} // namespace kerno
