#pragma once

#include <memory>

namespace kerno {

class Node;

// A reference that turns null when its node is destroyed (tweens and sequences hold these).
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(std::shared_ptr<Node*> p) : life(std::move(p)) {}
    Node* get() const { return life ? *life : nullptr; }
    Node* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<Node*> life;
};

} // namespace kerno
