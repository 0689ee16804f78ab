#pragma once

#include <string>

namespace kerno {

// One announcement waiting in the overlay queue.
struct OverlayStruct {
    std::string Message;
    int TypeOverlay = 1;           // 1: text announcement; other kinds show nothing
    int TextColor = 0;             // colour number (the template's colour is kept)
    int TypeAnimation = 2;         // 1: jump and fall back, 2: rise
    int fontSize = 30;             // text size in pixels
    int Delay = 5;                 // seconds shown
    float JumpHeight = 0;          // vertical target of the animation
    bool isRelatifPosition = true; // X and Y are added to the template's own position
    float X = 0, Y = 0;
};

} // namespace kerno
