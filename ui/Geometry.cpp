/*
 * Reads a colour from text, either as hex digits or by name; out is written only on success.
 */
#include "ui/Geometry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace kerno {

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The unsigned cast is needed because tolower is undefined for negative char values.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

bool Color::Parse(std::string_view text, Color& out) {
    if (!text.empty() && text[0] == '#') {
        std::string_view h = text.substr(1);
        if (h.size() != 6 && h.size() != 8) return false;
        // Alpha starts at 1 and stays so for the six-digit form.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < h.size(); i += 2) {
            int hi = Hex(h[i]), lo = Hex(h[i + 1]);
            if (hi < 0 || lo < 0) return false;
            // Two digits make one channel: 80 is 8 * 16 + 0 = 128, about 0.502.
            v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    static const std::array<std::pair<std::string_view, Color>, 12> named{{
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 235 / 255.f, 4 / 255.f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"clear", {0, 0, 0, 0}},
    }};
    // Names match in any letter case, as the table is all lower case.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (auto& [name, c] : named)
        if (name == lower) {
            out = c;
            return true;
        }
    return false;
}

} // namespace kerno
