#pragma once

#include "ui/Behaviour.h"

namespace kerno {

// Sizes a list container to its content: its height becomes the sum of its direct children's heights.
class MenuListContainer : public Behaviour {
public:
    void UpdateContainerSize() { AdjustContainerSize(); }
    void AdjustContainerSize();
    float GetContentHeight() const;
};

} // namespace kerno
