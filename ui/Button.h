#pragma once

#include "ui/Geometry.h"

#include <functional>

namespace kerno {

// A press area: a press and release on the same node clicks it. The node's tint follows its state.
class Button {
public:
    bool interactable = true;
    std::function<void()> onClick;
    Color highlightedTint{0.96f, 0.96f, 0.96f, 1};
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    bool hovered = false, pressed = false; // kept by the scene's input
    Color Tint() const {
        if (!interactable) return disabledTint;
        if (pressed) return pressedTint;
        if (hovered) return highlightedTint;
        return {};
    }
};

} // namespace kerno
