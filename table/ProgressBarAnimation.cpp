/*
 * Drives a gauge bar in steps of a little over 0.1 s. StartAnimation sets the target and starts
 * the climb; Update times the steps and the rests, and Step moves the level and turns the
 * direction round at each end. Find runs first in Start and StartAnimation, so either may come
 * first.
 */
#include "table/ProgressBarAnimation.h"

#include "table/EffectRandom.h"
#include "ui/Node.h"
#include "ui/Text.h"

#include <cmath>

namespace kerno {

namespace {

std::string Number(float v) {
    // Whole numbers lose their decimals, others their trailing zeros: 3 gives "3", 2.5 gives "2.5"
    // instead of "2.500000".
    if (v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    std::string s = std::to_string(v);
    while (s.back() == '0') s.pop_back();
    return s;
}

} // namespace

std::unique_ptr<Behaviour> ProgressBarAnimation::Clone() const {
    auto copy = std::make_unique<ProgressBarAnimation>(*this);
    // Copied pointers would still aim at the source's nodes, and Find fills only null ones.
    copy->GO_BarLevel = copy->GO_Value = nullptr;
    return copy;
}

void ProgressBarAnimation::Find() {
    if (!GO_BarLevel) GO_BarLevel = node->FindObjectInChildren("Progress Bar/BarLevel");
    if (!GO_Value) GO_Value = node->FindRecursiveOrNull("Value");
}

void ProgressBarAnimation::Start() {
    speed = EffectRandom::Real(0.01f, 0.03f);
    Find();
    if (GO_BarLevel) GO_BarLevel->color = Color{};
}

void ProgressBarAnimation::StartAnimation(float v, float reference, const std::string&) {
    Find();
    if (GO_Value && GO_Value->text) GO_Value->text->text = Number(v);
    value = reference == 0 ? 0 : v / reference;
    level = 0;
    isRunning = true;
}

void ProgressBarAnimation::Update(double dt) {
    interval += dt;
    if (!isRunning) {
        if (interval >= WaitDelay) {
            isRunning = true;
            interval = 0;
        }
        return;
    }
    if (interval > 0.1) {
        interval = 0;
        Step();
    }
}

void ProgressBarAnimation::Step() {
    // With speed 0.02 the bar climbs 0.06 a step and drains 0.3 a step.
    level += (direction == 1 ? SpeedUp : direction * SpeedDown) * speed;
    if (level < 0) {
        level = 0;
        direction = -direction;
        if (value < 0) {
            level = value;
            direction = -direction;
            isRunning = false;
        }
    } else if (level > 1 || value < level) {
        level = value;
        direction = -direction;
        isRunning = false;
    }
    // An empty bar keeps a sliver of width, 0.01.
    if (GO_BarLevel) GO_BarLevel->scale.x = level == 0 ? 0.01f : level;
}

} // namespace kerno
