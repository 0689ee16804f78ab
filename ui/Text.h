#pragma once

#include <string>

namespace kerno {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Text in the node's rectangle, coloured by the node's colour. With richText, "<color=…>" (a name or
// "#RRGGBB[AA]"), "<size=…>" (pixels), "<b>" and their closing tags change the look of what they enclose.
class Text {
public:
    std::string text;
    float fontSize = 30;
    bool bold = false;
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = true; // break lines at spaces to fit the width
    bool richText = true;
    float lineSpacing = 1;

    // Width of the widest line laid out without wrapping, in units.
    float PreferredWidth() const;
    // Height of the text laid out in the given width.
    float PreferredHeight(float width) const;
};

} // namespace kerno
