#include "ui/Text.h"

#include "ui/TextLayout.h"

namespace kerno {

float Text::PreferredWidth() const {
    return TextLayout::Make(*this, 0, TextLayout::DefaultMeasure()).width;
}

float Text::PreferredHeight(float width) const {
    return TextLayout::Make(*this, width, TextLayout::DefaultMeasure()).height;
}

} // namespace kerno
