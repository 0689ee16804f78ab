/*
 * Spreads a level over a row of stars from first to last, each taking up to one unit. A level of
 * 2.3 fills two stars, fills the third to 0.3 with the text "3", and empties the rest.
 */
#include "table/StarProgress.h"

#include "ui/Image.h"
#include "ui/Node.h"
#include "ui/Text.h"

#include <cmath>
#include <string>

namespace kerno {

namespace {

void SetFill(Node* star, float amount) {
    if (Node* image = star->find_or_null("StarImage"); image && image->image)
        image->image->fillAmount = amount;
}

void SetText(Node* star, const std::string& s) {
    if (Node* t = star->find_or_null("Text"); t && t->text) t->text->text = s;
}

} // namespace

void StarProgress::UpdateStarFillAmounts(float level) {
    // The children are collected on first use only; later calls reuse the list.
    if (stars.empty())
        for (auto& c : node->Children()) stars.push_back(c.get());
    for (Node* star : stars) {
        if (Node* t = star->find_or_null("Text")) t->active = ShowText;
        SetFill(star, 0);
        if (level >= 1) {
            SetFill(star, 1);
            SetText(star, "");
            level -= 1;
        } else if (level > 0) {
            SetFill(star, level);
            // A hair added so that 0.3 left over from 2.3 reads as three tenths.
            SetText(star, std::to_string(static_cast<int>(std::floor(level * 10 + 1e-4f))));
            // Nothing is left over, so the stars after this one stay empty.
            level = 0;
        } else {
            SetText(star, "");
        }
    }
}

} // namespace kerno
