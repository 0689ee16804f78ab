#pragma once

#include "ui/Behaviour.h"
#include "ui/Ease.h"
#include "ui/Geometry.h"
#include "ui/Sequence.h"

#include <string>

namespace kerno {

class Node;

// A decorative element: it pulses, may turn slowly or shake, may run a coloured letter through its text,
// and as a button jumps or spins when pressed.
class AnimateObject : public Behaviour {
public:
    float scaleX = 1.3f, scaleY = 1.1f;
    double Delay = 2;
    Ease easeType = Ease::OutQuad;
    int NB_Loop = 5000;
    bool JumpOnClick = false, RotateOnClick = false, RotationAnimation = false, ShakeAnimation = false;
    bool TextAnimation = false;
    Color TextColor;               // the running letter of a plain text
    Node* RichText = nullptr;      // runs a red letter every 0.6 s
    Node* TextToAnimate = nullptr; // runs a TextColor letter every 0.1 s, resting 2–3 s per round
    int IndexText = 0;
    std::string text;

    void Start() override;
    void OnClick();

    static constexpr double RichStep = 0.6, PlainStep = 0.1;
    // "#RRGGBBAA", as rich-text colour tags take it.
    static std::string ColorTag(Color c);

private:
    Sequence RunRichLetter();
    Sequence RunPlainLetter();
    void HookButton();
};

} // namespace kerno
