#pragma once

#include "ui/Behaviour.h"

#include <memory>

namespace kerno {

class Node;
class Scene;

// The "Help" scene: the rules of 400, Tarneeb and Leekha, one tab each.
class Help : public Behaviour {
public:
    Node* GO_FiltrePanel = nullptr;
    Node* GO_Home = nullptr;
    Node* go_MenuContainer = nullptr;
    int scope = 1; // 1 400, 2 Tarneeb, 3 Leekha

    static std::unique_ptr<Scene> Make();
    // The tab that explains a game code.
    static int TabFor(int gameCode) { return gameCode == 0 ? 1 : gameCode == 1 ? 2 : gameCode == 6 ? 4 : 3; }

    void Start() override;
    void Update(double dt) override;
    void GoHelp(int typ);
    void GoToPreviousScreen();
};

} // namespace kerno
