#pragma once

#include "ui/Behaviour.h"

#include <string>
#include <vector>

namespace kerno {

class Node;

// The background picture of a screen, chosen by the stored background number and cycled by the player.
class Backgrounds : public Behaviour {
public:
    Node* BackGroundImageComponent = nullptr;   // the own node when not set
    std::vector<std::string> BackGroundSprites; // picture number n is entry n - 1

    void Start() override;
    void ShowrBackground();
    void NextBackground();
};

} // namespace kerno
