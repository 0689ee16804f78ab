/*
 * Applies one action to every emitter in its node's subtree, the node itself included: play at the
 * start, stop after Duration.
 */
#include "table/Particles.h"

#include "table/ParticleEmitter.h"
#include "ui/Node.h"
#include "ui/Tween.h"

namespace kerno {

namespace {

void Walk(Node& n, void (*action)(ParticleEmitter&)) {
    for (auto& b : n.behaviours)
        if (auto* e = dynamic_cast<ParticleEmitter*>(b.get())) action(*e);
    for (auto& c : n.Children()) Walk(*c, action);
}

} // namespace

void Particles::ForEachEmitter(void (*action)(ParticleEmitter&)) {
    Walk(*node, action);
}

void Particles::Start() {
    ForEachEmitter([](ParticleEmitter& e) { e.Play(); });
    // Finds the component again through the node's Ref, as either may be gone by then.
    Tween::Call(node, Duration, [n = node->Ref()] {
        if (n)
            if (auto* self = n->Get<Particles>()) self->ForEachEmitter([](ParticleEmitter& e) { e.Stop(); });
    });
}

} // namespace kerno
