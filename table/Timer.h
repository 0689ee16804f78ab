#pragma once

#include "ui/Behaviour.h"
#include "ui/Ease.h"
#include "ui/Geometry.h"

#include <functional>
#include <memory>

namespace kerno {

class Node;

// A turn timer: the bar "TimerLevel" empties over Delay seconds, green, then yellow, then red with a
// warning pulse of the whole element.
class Timer : public Behaviour {
public:
    double Delay = 20;
    double level = 0; // seconds elapsed
    bool isRunning = false;
    bool isTriggered = false; // the time ran out; nothing reads it
    Ease easeType = Ease::OutQuad;
    Node* GO_TimerLevel = nullptr;
    bool isAnimateRunning = false;
    // Called once per run when the bar turns red (the local seat's last seconds sound a warning).
    std::function<void()> onWarning;

    static constexpr Color Green{0, 1, 0, 1};
    static constexpr Color Yellow{1, 0.92156863f, 0.015686275f, 1};
    static constexpr Color Red{1, 0, 0, 1};

    void Start() override;
    void Update(double dt) override;
    void ShowTimerLevel();
    void AnimateTimer();
    void SetTimerOn(double d);
    void ResetTimer();
    // A copy for a copied seat: it finds the copy's own bar.
    std::unique_ptr<Behaviour> Clone() const override {
        auto copy = std::make_unique<Timer>(*this);
        copy->GO_TimerLevel = nullptr;
        return copy;
    }

private:
    bool FindBar();
    void Restart();
};

} // namespace kerno
