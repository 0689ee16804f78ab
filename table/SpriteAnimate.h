#pragma once

#include "ui/Behaviour.h"

#include <string>
#include <vector>

namespace kerno {

// A frame animation: while its element is active it shows the next picture every updateInterval.
class SpriteAnimate : public Behaviour {
public:
    std::vector<std::string> frames;
    double updateInterval = 0.1;
    int index = 0;
    double timeleft = 0;

    void Start() override;
    void Update(double dt) override;
    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<SpriteAnimate>(*this); }
};

} // namespace kerno
