#pragma once

#include "ui/Behaviour.h"
#include "ui/Node.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kerno {

// Runs its work once, on its node's first update: inside the scene's walk of the tree.
struct DuringWalk : Behaviour {
    std::function<void(Node&)> work;
    explicit DuringWalk(std::function<void(Node&)> w) : work(std::move(w)) {}
    void Update(double) override {
        if (work) std::exchange(work, nullptr)(*node);
    }
};

// The names in a node's children list, in order.
inline std::vector<std::string> ChildNames(const Node& n) {
    std::vector<std::string> names;
    for (auto& c : n.Children()) names.push_back(c->name);
    return names;
}

} // namespace kerno
