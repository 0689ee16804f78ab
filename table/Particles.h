#pragma once

#include "ui/Behaviour.h"

namespace kerno {

// A burst of particle effects: every emitter below its node starts with the scene and stops 55 s later.
class Particles : public Behaviour {
public:
    static constexpr double Duration = 55;

    void Start() override;
    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<Particles>(); }

private:
    void ForEachEmitter(void (*action)(class ParticleEmitter&));
};

} // namespace kerno
