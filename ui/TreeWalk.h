#pragma once

#include <functional>

namespace kerno {

// Marks a walk of the trees; structural changes made meanwhile are applied when the outermost walk ends.
class TreeWalk {
public:
    TreeWalk();
    ~TreeWalk();
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;
    static bool Walking();
    // Runs now, or at the end of the current walk.
    static void Defer(std::function<void()> change);
};

} // namespace kerno
