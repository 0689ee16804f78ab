#pragma once

#include "ui/Scene.h"

#include <functional>
#include <memory>

namespace kerno {

class SceneBuilder;

// The start-up screen: the name over a fan of cards (the logo picture when installed), a loading bar; after 2
// s it asks for the first real scene.
class StartupScreen {
public:
    static constexpr double Wait = 2;

    static std::unique_ptr<Scene> Make(const SceneBuilder& art, std::function<void()> openNext);
};

} // namespace kerno
