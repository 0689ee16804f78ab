#pragma once

#include <memory>

namespace kerno {

class Node;

// Code attached to a node: started once before its first update, updated every frame while its node is
// active in the tree. The scene's clock gives the frame's seconds.
class Behaviour {
public:
    Node* node = nullptr;
    bool started = false;

    virtual ~Behaviour() = default;
    virtual void Start() {}
    virtual void Update(double /*dt*/) {}
    // A copy for a copied template; null when the behaviour is not to be copied.
    virtual std::unique_ptr<Behaviour> Clone() const { return nullptr; }
};

} // namespace kerno
