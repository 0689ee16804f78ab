#include "table/GameTable.h"

#include "ui/Scene.h"
#include "ui/SceneLoader.h"

namespace kerno {

std::unique_ptr<Scene> GameTable::Make() {
    // Templates read while a frame walks the tree would come without their children (the walk defers
    // them), so the table's templates are read here, between frames.
    for (const char* t :
         {"Card", "ModalMessage", "OverlayText1", "OverlayCircle", "OverlayImage1", "FloatingText"})
        SceneLoader::Instantiate(t);
    auto scene = std::make_unique<Scene>("Game");
    SceneLoader::LoadScene(*scene, "Game");
    GameTable* table = scene->Root().Add<GameTable>();
    table->manager = std::make_unique<GameManager>(*scene);
    // The scene starts before its first frame.
    table->manager->Start();
    return scene;
}

GameManager* GameTable::Of(Scene& scene) {
    GameTable* t = scene.Root().Get<GameTable>();
    return t ? t->manager.get() : nullptr;
}

void GameTable::Update(double dt) {
    if (manager) manager->Update(dt);
}

} // namespace kerno
