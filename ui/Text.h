#pragma once

#include <memory>
#include <string>

namespace kerno {

class Renderer;
struct TextLayout;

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
    // The text laid out in the width, measured by the backend (null: the active one, or the estimate).
    // Kept until the text, its look, the width or the backend change.
    const TextLayout& Layout(float width, Renderer* measuredBy) const;

private:
    struct Cache;
    mutable std::shared_ptr<const Cache> cache; // replaced, never changed: copies may share it
};

} // namespace kerno
