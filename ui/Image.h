#pragma once

#include <string>

namespace kerno {

enum class FillMethod { None, Horizontal, Vertical, Radial };

// A picture filling the node's rectangle, tinted by the node's colour. With no picture name the
// rectangle is filled with the colour (a plain panel).
class Image {
public:
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1; // 0..1 share shown
    int fillOrigin =
        0; // Horizontal: 0 from the left, 1 from the right; Vertical: 0 from the bottom, 1 from the top
    bool preserveAspect = false;
    float cornerRadius = 0;
};

} // namespace kerno
