#pragma once

#include "ui/Node.h"

#include <string>

namespace kerno {

// Helpers for the screens built in code: panels (pictures or plain colour) and labels.
class SceneBuilder {
public:
    // The table felt behind the screens.
    static constexpr Color Felt{0.05f, 0.33f, 0.22f, 1};
    static constexpr Color Gold{1.0f, 0.82f, 0.35f, 1};
    static constexpr Color Pale{0.86f, 0.93f, 0.89f, 1};

    static Node& Panel(Node& parent, const std::string& name, Vec2 at, Vec2 size, Color color,
                       float cornerRadius = 0, const std::string& sprite = "");
    static Node& Label(Node& parent, const std::string& name, Vec2 at, Vec2 size, const std::string& text,
                       float fontSize, Color color, bool bold = false);
    // A playing card drawn in code: white face, the suit large in its centre, the rank in two corners.
    static Node& Card(Node& parent, const std::string& name, Vec2 at, float angle, const std::string& rank,
                      const std::string& suit, bool red);
    // The felt background: the root's own colour with a darker band framing the centre.
    static void Background(Node& root);
};

} // namespace kerno
