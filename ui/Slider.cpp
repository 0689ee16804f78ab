/*
 * Stores a slider's value and lays out the fill and handle from it, even when the value is
 * unchanged, so a call with the current value refreshes the layout.
 */
#include "ui/Slider.h"

#include "ui/Node.h"

#include <algorithm>
#include <cmath>

namespace kerno {

void Slider::Set(Node& node, float v) {
    Slider* s = node.slider.get();
    if (!s) return;
    v = std::clamp(v, std::min(s->minValue, s->maxValue), std::max(s->minValue, s->maxValue));
    if (s->wholeNumbers) v = std::round(v);
    bool changed = v != s->value;
    s->value = v;
    // With a range of 0 to 10, value 4 and width 200, the share is 0.4 and the fill 80 wide.
    float f = s->Normalized();
    if (Node* fill = node.find_or_null(s->fill)) {
        fill->anchor = {0, 0.5f};
        fill->pivot = {0, 0.5f};
        fill->position.x = 0;
        fill->size.x = node.size.x * f;
    }
    if (Node* handle = node.find_or_null(s->handle)) {
        handle->anchor = {0, 0.5f};
        handle->position.x = node.size.x * f;
    }
    if (changed && s->onValueChanged) s->onValueChanged(v);
}

} // namespace kerno
