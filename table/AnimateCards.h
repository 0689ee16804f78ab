#pragma once

#include "ui/Behaviour.h"
#include "ui/Sequence.h"

#include <array>
#include <vector>

namespace kerno {

class Node;

// A decorative fan of cards: they gather at the origin, fan out, rest a few seconds, and again.
class AnimateCards : public Behaviour {
public:
    std::vector<Node*> hand; // the card images; the node's children when not set
    float width = 40, height = 60;
    double DelayMin = 5;
    float OffesetX = -200;
    int typeGame = 0; // the chosen game, taken at start
    std::array<int, 3> Score400{27, 14, 10};

    void Start() override;
    // Three announcements of the 400 scores (400 only).
    void AnimateScore();

    // Where card a of n lands and how far it is turned.
    struct Spot {
        float x, y, angle;
    };
    Spot FanSpot(int a, int n) const;

private:
    Sequence Fan();
};

} // namespace kerno
