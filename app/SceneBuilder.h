#pragma once

#include "ui/Node.h"

#include <filesystem>
#include <string>

namespace kerno {

// Helpers for the screens built in code: panels (pictures or plain colour) and labels. Pictures are
// used where the art is installed; otherwise the screens are drawn from shapes.
class SceneBuilder {
public:
    explicit SceneBuilder(std::filesystem::path imageRoot) : imageRoot(std::move(imageRoot)) {}
    // Whether a picture ("ui/Logo") is installed.
    bool Has(const std::string& picture) const;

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
    // The chosen table background ("Background-Id" in the prefs) when installed, else felt drawn
    // in soft bands lighter towards the centre.
    void Background(Node& root) const;

private:
    std::filesystem::path imageRoot;
};

} // namespace kerno
