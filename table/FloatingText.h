#pragma once

#include "ui/Behaviour.h"
#include "ui/Geometry.h"
#include "ui/Sequence.h"

#include <deque>
#include <string>

namespace kerno {

class Node;

// A queue of floating texts: each flies in a straight line at constant speed for displayTime, then the
// next follows after delayBetweenMessages. Points are in world units.
class FloatingText : public Behaviour {
public:
    static constexpr const char* Template = "Prefabs/FloatingText";
    Color textColor;
    double displayTime = 5;
    double delayBetweenMessages = 0.5;
    bool isShowingMessage = false;
    Node* GO_OverlayFrom = nullptr; // parent of the texts; the own node when not set

    FloatingText();
    // An end at the origin means straight up to the top of the screen.
    void Show(const std::string& message, Vec3 start, Vec3 end);
    size_t Waiting() const { return queue.size(); }

private:
    struct Item {
        std::string message;
        Vec3 start, end;
    };
    std::deque<Item> queue;
    Sequence ShowAll();
};

} // namespace kerno
