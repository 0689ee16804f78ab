/*
 * Start hands the message to the target element, then each Update shifts that element by speed
 * times elapsed time.
 */
#include "table/TextScroller.h"

#include "ui/Node.h"
#include "ui/Text.h"

namespace kerno {

void TextScroller::Start() {
    if (!displayText) displayText = node;
    if (!displayText->text) displayText->text = std::make_unique<Text>();
    displayText->text->text = message;
}

void TextScroller::Update(double dt) {
    if (!displayText || !displayText->text) return;
    currentScrollPosition += scrollSpeed * static_cast<float>(dt);
    // A 300-wide text in a 200-wide element runs to 300, then restarts at -200.
    if (currentScrollPosition > displayText->text->PreferredWidth())
        currentScrollPosition = -displayText->size.x;
    displayText->position.x = currentScrollPosition;
}

} // namespace kerno
