#pragma once

#include "table/GameManager.h"
#include "ui/Behaviour.h"

#include <functional>
#include <memory>
#include <string>

namespace kerno {

class Scene;

// The "Game" scene: its layout from assets/scenes/Game.json and the table controller, started with
// the scene and run every frame by a behaviour on the scene's root.
class GameTable : public Behaviour {
public:
    std::unique_ptr<GameManager> manager;

    // The scene for DataManager::typeGame, its controller started.
    static std::unique_ptr<Scene> Make();
    // The controller of a scene made by Make, or null.
    static GameManager* Of(Scene& scene);

    void Update(double dt) override;
};

} // namespace kerno
