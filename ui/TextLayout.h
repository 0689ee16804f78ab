#pragma once

#include "ui/Geometry.h"
#include "ui/Renderer.h"
#include "ui/Text.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

class Text;

// A rich text broken into lines of runs, each run one look (colour, size, weight).
struct TextLayout {
    struct Run {
        std::string text;
        float size = 30;
        bool bold = false;
        bool hasColor = false; // from a colour tag; otherwise the node's colour
        Color color;
        float x = 0, width = 0, height = 0; // x from the line's left edge
    };
    struct Line {
        std::vector<Run> runs;
        float width = 0, height = 0, y = 0; // y: from the top of the block, downwards
        bool rightToLeft = false;           // of a paragraph mostly in a right-to-left script
    };
    std::vector<Line> lines;
    float width = 0, height = 0;

    // Where a line starts in a box of width boxWidth: a left-aligned right-to-left line starts at the
    // right, as its reader starts.
    static float LineStart(HAlign align, const Line& line, float boxWidth);

    using Measure = std::function<TextSize(std::string_view, float, bool)>;
    // Lays the text out; maxWidth <= 0 or no wrapping means one line per line break.
    static TextLayout Make(const Text& t, float maxWidth, const Measure& measure);
    // 0.55 of the size per code point (0.6 bold): the measure with no backend.
    static TextSize Estimate(std::string_view text, float size, bool bold);
};

} // namespace kerno
