/*
 * Stands in for a real renderer by appending each draw and clip call to one list, in the order it
 * was made. Measurements come from fixed formulas, so layout tests need no fonts or image files.
 * Tests read `calls` directly or filter it with Of().
 */
#pragma once

#include "ui/Renderer.h"

#include <string>
#include <vector>

namespace kerno {

// Records what is drawn; text is measured as 10 units per byte at size 20 (scaled), 20 high.
class FakeRenderer : public Renderer {
public:
    // Fields that a kind does not use keep empty or zero values.
    struct Call {
        std::string kind; // "image", "rect", "text", "clip", "unclip"
        std::string what; // image name or text
        Quad quad;
        Color color;
        Rect uv;
        float pixelSize = 0;
    };
    std::vector<Call> calls;

    void DrawImage(const ImageDraw& d) override {
        calls.push_back({"image", std::string(d.image), d.quad, d.color, d.uv, 0});
    }
    void DrawRect(const Quad& q, Color c, float) override { calls.push_back({"rect", "", q, c, {}, 0}); }
    void DrawText(const TextDraw& d) override {
        calls.push_back({"text", std::string(d.text), d.quad, d.color, {}, d.pixelSize});
    }
    TextSize MeasureText(std::string_view text, float size, bool) override {
        // Three bytes at size 20 measure 3 * 20 / 2 = 30 wide and 20 high. A character of several
        // UTF-8 bytes counts once for each byte.
        return {static_cast<float>(text.size()) * size / 2, size};
    }
    Vec2 ImageSize(std::string_view) override { return {200, 100}; }
    void PushClip(const Rect& r) override {
        calls.push_back({"clip", "", {r.x, r.y, r.w, r.h, 0, false}, {}, {}, 0});
    }
    void PopClip() override { calls.push_back({"unclip", "", {}, {}, {}, 0}); }

    // Returns copies in drawing order, which stay valid when `calls` grows or is cleared.
    std::vector<Call> Of(const std::string& kind) const {
        std::vector<Call> out;
        for (auto& c : calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }
};

} // namespace kerno
