#pragma once

#include "ui/Behaviour.h"

#include <string>

namespace kerno {

class Node;

// A ticker: the text moves to the right and starts again left of its element once it has passed
// its own width.
class TextScroller : public Behaviour {
public:
    Node* displayText = nullptr; // the own node when not set
    std::string message;
    float scrollSpeed = 50; // units per second
    float currentScrollPosition = 0;

    void Start() override;
    void Update(double dt) override;
};

} // namespace kerno
