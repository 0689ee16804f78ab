#include "ui/TreeWalk.h"

#include "ui/Node.h"

#include <algorithm>
#include <vector>

namespace kerno {

namespace {

std::vector<const Node*> walked; // the tops of the trees being walked, one entry per walk
std::vector<std::function<void()>> pending;

} // namespace

TreeWalk::TreeWalk(const Node& tree) {
    const Node* top = &tree;
    while (top->Parent()) top = top->Parent();
    walked.push_back(top);
}

TreeWalk::~TreeWalk() {
    walked.pop_back();
    if (!walked.empty()) return;
    // Changes queued by these changes run at once: the walk is over.
    auto changes = std::move(pending);
    pending.clear();
    for (auto& change : changes) change();
}

bool TreeWalk::Walking() {
    return !walked.empty();
}

bool TreeWalk::Walks(const Node& top) {
    return std::find(walked.begin(), walked.end(), &top) != walked.end();
}

void TreeWalk::Defer(std::function<void()> change) {
    if (!walked.empty())
        pending.push_back(std::move(change));
    else
        change();
}

} // namespace kerno
