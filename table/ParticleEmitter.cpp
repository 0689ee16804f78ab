/*
 * Simulates particles as child nodes of the emitter's node. Play and Update create them through
 * Emit, and Update then ages, moves and destroys them. The live list holds plain pointers, so an
 * entry must leave it in the same update that destroys its node.
 */
#include "table/ParticleEmitter.h"

#include "table/EffectRandom.h"
#include "ui/Image.h"
#include "ui/Node.h"

#include <algorithm>
#include <cmath>

namespace kerno {

namespace {

float Mix(float a, float b, float k) {
    return a + (b - a) * k;
}

} // namespace

// Copies the settings only; live particles belong to the original's children, so the copy starts
// idle and empty.
std::unique_ptr<Behaviour> ParticleEmitter::Clone() const {
    auto copy = std::make_unique<ParticleEmitter>();
    copy->sprite = sprite;
    copy->startColor = startColor;
    copy->endColor = endColor;
    copy->rate = rate;
    copy->burst = burst;
    copy->lifetime = lifetime;
    copy->speedMin = speedMin;
    copy->speedMax = speedMax;
    copy->direction = direction;
    copy->spread = spread;
    copy->gravity = gravity;
    copy->startSize = startSize;
    copy->endSize = endSize;
    copy->spin = spin;
    copy->playOnStart = playOnStart;
    copy->maxParticles = maxParticles;
    return copy;
}

void ParticleEmitter::Start() {
    if (playOnStart) Play();
}

void ParticleEmitter::Play() {
    emitting = true;
    owed = 0;
    for (int i = 0; i < burst; ++i) Emit();
}

void ParticleEmitter::Emit() {
    // At the limit a particle is dropped, not postponed, as Update still reduces owed.
    if (int(live.size()) >= maxParticles) return;
    Node* p = node->CreateChild("Particle");
    p->image = std::make_unique<Image>();
    p->image->sprite = sprite;
    if (sprite.empty()) p->image->cornerRadius = startSize / 2;
    p->size = {startSize, startSize};
    p->color = startColor;
    // The defaults 90 and 60 give angles from 60 to 120 degrees, converted to radians here.
    float angle = (direction + EffectRandom::Real(-spread / 2, spread / 2)) * 3.14159265f / 180;
    float speed = EffectRandom::Real(speedMin, speedMax);
    live.push_back(
        {p, 0, {speed * std::cos(angle), speed * std::sin(angle)}, EffectRandom::Real(-spin, spin)});
}

void ParticleEmitter::Update(double dt) {
    for (Particle& p : live) {
        p.age += dt;
        // The tolerance absorbs rounding in the summed frame times. The erase_if below must use
        // the same test, or destroyed nodes would stay listed.
        if (p.age >= lifetime - 1e-9) {
            p.node->Destroy();
            continue;
        }
        float k = static_cast<float>(p.age / lifetime), t = static_cast<float>(dt);
        p.velocity.y += gravity * t;
        p.node->position.x += p.velocity.x * t;
        p.node->position.y += p.velocity.y * t;
        p.node->rotation += p.spin * t;
        float side = Mix(startSize, endSize, k);
        p.node->size = {side, side};
        if (sprite.empty()) p.node->image->cornerRadius = side / 2;
        p.node->color = {Mix(startColor.r, endColor.r, k), Mix(startColor.g, endColor.g, k),
                         Mix(startColor.b, endColor.b, k), Mix(startColor.a, endColor.a, k)};
    }
    std::erase_if(live, [this](const Particle& p) { return p.age >= lifetime - 1e-9; });
    if (!emitting) return;
    // At rate 20 a 0.07 s frame adds 1.4: one particle leaves and 0.4 is carried over.
    owed += rate * dt;
    for (; owed >= 1; owed -= 1) Emit();
}

} // namespace kerno
