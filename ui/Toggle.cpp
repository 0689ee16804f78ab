/*
 * Switches toggles and, within a group, turns the others off. The new state is stored before
 * callbacks run, and those of the toggles turned off come before that of the one turned on.
 */
#include "ui/Toggle.h"

#include "ui/Node.h"
#include "ui/ToggleGroup.h"

namespace kerno {

namespace {

Node* GroupOf(Node& n) {
    for (Node* p = n.Parent(); p; p = p->Parent())
        if (p->toggleGroup) return p;
    return nullptr;
}

void TurnOffOthers(Node& under, Node& except) {
    for (auto& c : under.Children()) {
        if (c.get() != &except && c->toggle && c->toggle->isOn && GroupOf(*c) == GroupOf(except))
            Toggle::Set(*c, false);
        // A node with a group is itself checked above, as it belongs to the outer group, but the
        // toggles below it do not.
        if (!c->toggleGroup) TurnOffOthers(*c, except);
    }
}

} // namespace

void Toggle::Set(Node& node, bool on) {
    Toggle* t = node.toggle.get();
    if (!t) return;
    // Done before the early return, so a call with the current state still corrects the mark.
    if (Node* mark = node.find_or_null(t->checkmark)) mark->active = on;
    if (t->isOn == on) return;
    t->isOn = on;
    if (on)
        if (Node* group = GroupOf(node)) TurnOffOthers(*group, node);
    if (t->onValueChanged) t->onValueChanged(on);
}

} // namespace kerno
