#pragma once

#include "ui/Behaviour.h"
#include "ui/Geometry.h"

#include <string>
#include <vector>

namespace kerno {

// Sends out small pictures from its node: they fly off in a cone, slow down under gravity, turn,
// shrink and fade, and are removed at the end of their life.
class ParticleEmitter : public Behaviour {
public:
    std::string sprite; // picture of each particle ("" draws a plain disc of the colour)
    Color startColor, endColor{1, 1, 1, 0};
    float rate = 20;       // particles per second while emitting
    int burst = 0;         // particles sent at once when it starts playing
    double lifetime = 1.5; // seconds each particle lives
    float speedMin = 150, speedMax = 300;
    float direction = 90, spread = 60; // degrees: centre of the cone (90 = up) and its full width
    float gravity = -250;              // units per second², y up
    float startSize = 48, endSize = 16;
    float spin = 180; // degrees per second at most, either way
    bool playOnStart = false;
    int maxParticles = 200;

    void Start() override;
    void Update(double dt) override;
    void Play();
    // Stops sending; particles in flight live out their life.
    void Stop() { emitting = false; }
    bool IsEmitting() const { return emitting; }
    int ParticleCount() const { return int(live.size()); }
    std::unique_ptr<Behaviour> Clone() const override;

private:
    struct Particle {
        Node* node;
        double age;
        Vec2 velocity;
        float spin;
    };
    std::vector<Particle> live;
    bool emitting = false;
    double owed = 0; // fractional particles carried to the next frame

    void Emit();
};

} // namespace kerno
