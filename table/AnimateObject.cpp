/*
 * Gives a node its opening movements, a highlight that walks through its text, and reactions to a
 * click. Start launches the tweens, starts at most one of the two letter sequences and adds its
 * handler to the button. The sequences rebuild the shown text from the plain copy in text, so
 * colour tags do not pile up. Callbacks that run later hold a reference to the node and test it
 * first.
 */
#include "table/AnimateObject.h"

#include "base/Utf8.h"
#include "table/EffectRandom.h"
#include "ui/Button.h"
#include "ui/Scene.h"
#include "ui/Text.h"
#include "ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kerno {

namespace {

// The text with code point `index` put between `before` and `after`.
std::string Mark(const std::string& s, size_t index, const std::string& before, const std::string& after) {
    // Code points are turned into byte offsets so that a letter of several bytes is not cut: index
    // 1 of "abc" puts the marks around b.
    size_t at = Utf8::ByteOffset(s, index), next = Utf8::ByteOffset(s, index + 1);
    return s.substr(0, at) + before + s.substr(at, next - at) + after + s.substr(next);
}

int Byte(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

} // namespace

std::string AnimateObject::ColorTag(Color c) {
    // Exactly enough for the #, eight hex digits and the closing zero.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    return buf;
}

void AnimateObject::Start() {
    Tween pulse = Tween::Scale(node, {scaleX, scaleY}, Delay).SetEase(easeType);
    if (NB_Loop > 1) pulse.SetLoopPingPong(NB_Loop);
    if (RotationAnimation) Tween::RotateBy(node, 360, 300).SetLoopPingPong(NB_Loop);
    if (ShakeAnimation) {
        Tween::RotateBy(node, 20, 1).SetOnComplete([n = node->Ref()] {
            if (n) Tween::RotateBy(n.get(), -20, 1);
        });
    }
    Scene* scene = node->GetScene();
    if (scene && RichText && RichText->text) {
        text = RichText->text->text;
        scene->sequences.Start(RunRichLetter(), node);
    } else if (scene && TextToAnimate && TextToAnimate->text) {
        // The spaces give the walk a position before and after the visible text, and keep the
        // length above zero for RunPlainLetter.
        text = " " + TextToAnimate->text->text + " ";
        TextToAnimate->text->richText = true;
        scene->sequences.Start(RunPlainLetter(), node);
    }
    HookButton();
}

Sequence AnimateObject::RunRichLetter() {
    while (true) {
        size_t n = Utf8::Length(text);
        if (n == 0) co_return;
        if (IndexText >= int(n)) IndexText = 0;
        if (RichText) RichText->text->text = Mark(text, IndexText, "<color=red>", "</color>");
        IndexText = (IndexText + 1) % int(n);
        co_await wait(RichStep);
    }
}

Sequence AnimateObject::RunPlainLetter() {
    const std::string open = "<color=" + ColorTag(TextColor) + "> ";
    while (true) {
        size_t n = Utf8::Length(text);
        if (IndexText >= int(n)) IndexText = 0;
        if (TextToAnimate) TextToAnimate->text->text = Mark(text, IndexText, open, "</color>");
        ++IndexText;
        // After the last position the walk rests for a random while before starting over.
        if (IndexText >= int(n)) {
            IndexText = 0;
            co_await wait(EffectRandom::Range(2, 4));
        } else {
            co_await wait(PlainStep);
        }
    }
}

void AnimateObject::HookButton() {
    if (!node->button || (!JumpOnClick && !RotateOnClick)) return;
    auto before = node->button->onClick;
    node->button->onClick = [before, n = node->Ref()] {
        // The earlier handler runs first and may remove the node, hence the test of n after it.
        if (before) before();
        if (n)
            if (auto* self = n->Get<AnimateObject>()) self->OnClick();
    };
}

void AnimateObject::OnClick() {
    if (JumpOnClick) {
        // Up by 40 and back down to where it rests.
        float rest = node->position.y;
        // The height read at the click is carried into the callback, so the fall ends where the
        // jump began.
        Tween::MoveY(node, rest + 40, 0.8).SetEase(Ease::InBounce).SetOnComplete([n = node->Ref(), rest] {
            if (n) Tween::MoveY(n.get(), rest, 0.3).SetEase(Ease::OutBounce);
        });
    }
    if (RotateOnClick) Tween::RotateBy(node, 360, 1).SetDelay(1);
}

} // namespace kerno
