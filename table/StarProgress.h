#pragma once

#include "ui/Behaviour.h"

#include <vector>

namespace kerno {

class Node;

// A row of stars filled by a level: each whole unit fills one star, the rest fills the next part-way
// and shows its tenths.
class StarProgress : public Behaviour {
public:
    std::vector<Node*> stars; // each with children "StarImage" and "Text"; the node's children by default
    bool ShowText = true;

    void UpdateStarFillAmounts(float level);
    void SetValue(float level) { UpdateStarFillAmounts(level); }
};

} // namespace kerno
