/*
 * Counts level up to Delay while running and redraws the bar at each step. SetTimerOn begins a
 * run, Update ends it, and ResetTimer stops it early and rewinds level to zero. The bar is looked
 * up whenever it is still unset, so drawing does not depend on Start.
 */
#include "table/Timer.h"

#include "ui/Node.h"
#include "ui/Tween.h"

namespace kerno {

bool Timer::FindBar() {
    if (!GO_TimerLevel) GO_TimerLevel = node->FindObjectInChildren("TimerLevel");
    return GO_TimerLevel != nullptr;
}

void Timer::Start() {
    FindBar();
}

void Timer::Update(double dt) {
    if (!isRunning) return;
    if (level < Delay) {
        level += dt;
        ShowTimerLevel();
    } else {
        isRunning = false;
        isTriggered = true;
        ShowTimerLevel(); // a timer of no length was never drawn empty
    }
}

void Timer::ShowTimerLevel() {
    if (!FindBar()) return;
    // A timer of no length shows an empty bar.
    double r = Delay > 0 ? (Delay - level) / Delay : 0;
    // The last step can carry level past Delay, which would make the width negative.
    if (r < 0) r = 0;
    GO_TimerLevel->size.x = node->size.x * static_cast<float>(r);
    if (Delay <= 0) return;
    // With Delay 20 the bar turns yellow after 10 seconds and red after about 14.
    if (r >= 0.5) {
        GO_TimerLevel->color = Green;
    } else if (r >= 0.3) {
        GO_TimerLevel->color = Yellow;
    } else {
        GO_TimerLevel->color = Red;
        if (!isAnimateRunning) {
            AnimateTimer();
            if (isRunning && onWarning) onWarning();
        }
    }
}

void Timer::AnimateTimer() {
    isAnimateRunning = true;
    Tween::Scale(node, {1.2f, 1.1f}, Delay).SetEase(easeType).SetLoopPingPong(3);
}

void Timer::Restart() {
    isRunning = false;
    level = 0;
    ShowTimerLevel();
    // Cleared so that the next run can pulse and warn again.
    isAnimateRunning = false;
}

void Timer::SetTimerOn(double d) {
    Restart();
    Delay = d;
    isRunning = true;
}

void Timer::ResetTimer() {
    Restart();
}

} // namespace kerno
