#include "table/GameTable.h"

#include "ui/Scene.h"
#include "ui/SceneLoader.h"

namespace kerno {

std::unique_ptr<Scene> GameTable::Make() {
    auto scene = std::make_unique<Scene>("Game");
    SceneLoader::LoadScene(*scene, "Game");
    GameTable* table = scene->Root().Add<GameTable>();
    table->manager = std::make_unique<GameManager>(*scene);
    return scene;
}

GameManager* GameTable::Of(Scene& scene) {
    GameTable* t = scene.Root().Get<GameTable>();
    return t ? t->manager.get() : nullptr;
}

void GameTable::Start() {
    if (manager) manager->Start();
}

void GameTable::Update(double dt) {
    if (manager) manager->Update(dt);
}

} // namespace kerno
