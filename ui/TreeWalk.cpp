#include "ui/TreeWalk.h"

#include <vector>

namespace kerno {

namespace {

int walkDepth = 0;
std::vector<std::function<void()>> pending;

} // namespace

TreeWalk::TreeWalk() {
    ++walkDepth;
}

TreeWalk::~TreeWalk() {
    if (--walkDepth > 0) return;
    // Changes queued by these changes run at once: the walk is over.
    auto changes = std::move(pending);
    pending.clear();
    for (auto& change : changes) change();
}

bool TreeWalk::Walking() {
    return walkDepth > 0;
}

void TreeWalk::Defer(std::function<void()> change) {
    if (walkDepth > 0)
        pending.push_back(std::move(change));
    else
        change();
}

} // namespace kerno
