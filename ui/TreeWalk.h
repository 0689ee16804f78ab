#pragma once

#include <functional>

namespace kerno {

class Node;

// Marks a walk of one tree; structural changes to a tree being walked are applied when the outermost
// walk ends. Other trees (a fresh template, a detached copy, a scene not being walked) change at once.
class TreeWalk {
public:
    explicit TreeWalk(const Node& tree); // any node of the tree; the whole tree is marked
    ~TreeWalk();
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;
    static bool Walking();
    // Whether the tree whose top node this is is being walked.
    static bool Walks(const Node& top);
    // Runs now, or at the end of the current walk.
    static void Defer(std::function<void()> change);
};

} // namespace kerno
