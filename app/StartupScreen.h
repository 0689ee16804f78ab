#pragma once

#include "ui/Scene.h"

#include <functional>
#include <memory>

namespace kerno {

// The start-up screen: the name, a fan of cards and a loading bar; after 2 s it asks for the first
// real scene.
class StartupScreen {
public:
    static constexpr double Wait = 2;

    static std::unique_ptr<Scene> Make(std::function<void()> openNext);
};

} // namespace kerno
