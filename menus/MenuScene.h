#pragma once

#include "ui/Scene.h"
#include "ui/SceneLoader.h"

#include <memory>
#include <string>

namespace kerno {

// A screen's scene: the scene file of its name loaded, and its controller on the root.
template <class Controller> std::unique_ptr<Scene> MenuScene(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    SceneLoader::LoadScene(*scene, name);
    scene->Root().Add<Controller>();
    return scene;
}

} // namespace kerno
