#pragma once

#include "ui/Scene.h"

#include <memory>

namespace kerno {

class SceneBuilder;

// A stand-in "Menu" scene until the real main menu exists: the four game families as tiles that
// say they are not playable yet.
class PlaceholderMenu {
public:
    static std::unique_ptr<Scene> Make(const SceneBuilder& art);
};

} // namespace kerno
