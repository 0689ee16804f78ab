#pragma once

#include "ui/Behaviour.h"

#include <memory>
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
    // A copy for a copied line: it takes the copy's own stars.
    std::unique_ptr<Behaviour> Clone() const override {
        auto copy = std::make_unique<StarProgress>();
        copy->ShowText = ShowText;
        return copy;
    }
};

} // namespace kerno
