/*
 * Keeps one finished layout per text and rebuilds it when something the layout depends on differs.
 */
#include "ui/Text.h"

#include "ui/Renderer.h"
#include "ui/TextLayout.h"

namespace kerno {

// Alignment is not part of the key, since the layout is made without it.
struct Text::Cache {
    std::string text;
    float fontSize, lineSpacing, width;
    bool bold, wrap, richText;
    const Renderer* source;
    TextLayout layout;

    bool Fits(const Text& t, float w, const Renderer* r) const {
        return text == t.text && fontSize == t.fontSize && lineSpacing == t.lineSpacing && width == w &&
               bold == t.bold && wrap == t.wrap && richText == t.richText && source == r;
    }
};

// The reference points into the cache, so a later call with another width or look can end its
// life: copy what must outlast it.
const TextLayout& Text::Layout(float width, Renderer* measuredBy) const {
    Renderer* r = measuredBy ? measuredBy : Renderer::Active();
    if (!cache || !cache->Fits(*this, width, r)) {
        auto measure = [r](std::string_view s, float size, bool b) {
            return r ? r->MeasureText(s, size, b) : TextLayout::Estimate(s, size, b);
        };
        cache = std::make_shared<const Cache>(Cache{text, fontSize, lineSpacing, width, bold, wrap, richText,
                                                    r, TextLayout::Make(*this, width, measure)});
    }
    return cache->layout;
}

float Text::PreferredWidth() const {
    // Width 0 turns wrapping off in TextLayout::Make.
    return Layout(0, nullptr).width;
}

float Text::PreferredHeight(float width) const {
    return Layout(width, nullptr).height;
}

} // namespace kerno
