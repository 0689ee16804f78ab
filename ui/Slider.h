#pragma once

#include <functional>
#include <string>

namespace kerno {

class Node;

// A horizontal slider: pressing or dragging along the node sets the value. Its child `fill` is sized
// from the left edge to the value, its child `handle` is placed at the value.
class Slider {
public:
    float minValue = 0, maxValue = 1, value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    std::string fill = "Fill", handle = "Handle";
    std::function<void(float)> onValueChanged;

    float Normalized() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0; }
    // Clamps (and rounds for whole numbers), lays out the children, and calls onValueChanged when it changed.
    static void Set(Node& node, float v);
};

} // namespace kerno
