#pragma once

#include "ui/Behaviour.h"

#include <string>

namespace kerno {

// An animated gauge: the bar "Progress Bar/BarLevel" rises from empty to its target, rests, drains
// quickly and rises again; the text "Value" shows the number.
class ProgressBarAnimation : public Behaviour {
public:
    float value = 0; // target fill, 0..1 (may pass 1)
    float level = 0; // current fill
    int direction = 1;
    float SpeedUp = 3;
    float SpeedDown = 15;
    float speed = 0.1f; // replaced at start by a random value in 0.01..0.03
    double WaitDelay = 5;
    double interval = 0; // seconds since the last step
    bool isRunning = false;
    Node* GO_BarLevel = nullptr;
    Node* GO_Value = nullptr;

    void Start() override;
    void Update(double dt) override;
    // The text shows value; the bar aims at value / reference (0 when reference is 0).
    void StartAnimation(float value, float reference, const std::string& name = {});
    // A copy for a copied line: it finds the copy's own bar and text.
    std::unique_ptr<Behaviour> Clone() const override;

private:
    void Step();
    void Find();
};

} // namespace kerno
