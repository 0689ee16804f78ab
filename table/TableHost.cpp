/*
 * Default behaviour behind the table's host interface: panels switch at once, sounds go to the
 * sound manager if there is one, and random draws share one generator.
 */
#include "table/TableHost.h"

#include "base/SoundManager.h"
#include "ui/Button.h"
#include "ui/Node.h"

#include <random>

namespace kerno {

namespace {
std::mt19937& Engine() {
    static std::mt19937 engine(20251223u);
    return engine;
}
} // namespace

void TableHost::ShowPanel(Node* panel, bool show) {
    if (panel) panel->SetActive(show);
}

float TableHost::Sound(int n) {
    return SoundManager::Instance ? SoundManager::Instance->play(n) : 0.f;
}

int TableHost::Random(int min, int max) {
    // An empty range gives min; otherwise max - 1 keeps the inclusive distribution below max.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

void TableHost::SeedRandom(unsigned seed) {
    Engine().seed(seed);
}

void TableHost::OnClick(Node* n, std::function<void()> f) {
    if (!n) return;
    if (!n->button) n->button = std::make_unique<Button>();
    n->button->onClick = std::move(f);
}

} // namespace kerno
