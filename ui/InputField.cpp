/*
 * Edits UTF-8 text around a caret and an anchor, both counted in characters, with the selection
 * lying between them. Typing and deleting go through Insert, which replaces the selection, puts
 * both marks behind the new text and reports the change. Character positions become byte offsets
 * just before the string is touched.
 */
#include "ui/InputField.h"

#include "base/Utf8.h"

#include <algorithm>

namespace kerno {

namespace {

int Count(std::string_view s) {
    return static_cast<int>(Utf8::Length(s));
}

} // namespace

std::string InputField::SelectedText() const {
    int from = std::min(caret, anchor), to = std::max(caret, anchor);
    size_t a = Utf8::ByteOffset(text, from), b = Utf8::ByteOffset(text, to);
    return text.substr(a, b - a);
}

void InputField::Insert(std::string_view utf8) {
    std::string add(utf8);
    // Control characters never enter the text; line breaks only a multi-line one.
    std::erase_if(
        add, [this](char c) { return static_cast<unsigned char>(c) < 0x20 && !(multiLine && c == '\n'); });
    int from = std::min(caret, anchor), to = std::max(caret, anchor);
    if (characterLimit > 0) {
        // The selection is about to go, so its length counts as free: limit 10, 9 characters and 2
        // selected leave room for 3.
        int room = characterLimit - (Count(text) - (to - from));
        if (room <= 0) return;
        add = Utf8::Left(add, room);
    }
    // Nothing to add or remove, so no change is reported.
    if (add.empty() && from == to) return;
    size_t a = Utf8::ByteOffset(text, from), b = Utf8::ByteOffset(text, to);
    text.replace(a, b - a, add);
    caret = anchor = from + Count(add);
    if (onValueChanged) onValueChanged(text);
}

void InputField::Backspace() {
    if (!HasSelection()) {
        if (caret == 0) return;
        // Selects the character before the caret, so that inserting nothing removes it.
        anchor = caret - 1;
    }
    Insert("");
}

void InputField::Delete() {
    if (!HasSelection()) {
        if (caret >= Count(text)) return;
        anchor = caret + 1;
    }
    Insert("");
}

void InputField::MoveCaret(int delta, bool extend) {
    if (!extend && HasSelection()) {
        // A plain arrow press collapses the selection towards its direction.
        caret = delta < 0 ? std::min(caret, anchor) : std::max(caret, anchor);
    } else {
        caret = std::clamp(caret + delta, 0, Count(text));
    }
    if (!extend) anchor = caret;
}

void InputField::MoveToEnd(bool end, bool extend) {
    caret = end ? Count(text) : 0;
    if (!extend) anchor = caret;
}

void InputField::SelectAll() {
    anchor = 0;
    caret = Count(text);
}

std::string InputField::Shown() const {
    if (!password) return text;
    std::string dots;
    // One three-byte bullet per character, so caret positions hold for the shown text too.
    for (int i = Count(text); i > 0; --i) dots += "\xE2\x80\xA2";
    return dots;
}

} // namespace kerno
