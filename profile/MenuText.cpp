/*
 * Fills menu texts with translations by walking a node tree and rewriting its text in place.
 * TranslateTree looks up marked texts through Tr and shapes unmarked Arabic ones.
 */
#include "profile/MenuText.h"

#include "base/I18n.h"
#include "ui/Node.h"
#include "ui/Text.h"

#include <algorithm>

namespace kerno {

namespace {

// Arabic letters are two-byte UTF-8 sequences led by 0xD8…0xDB.
bool HasArabic(std::string_view s) {
    // UTF-8 continuation bytes lie in 0x80 to 0xBF, so a match is always a lead byte. The cast
    // matters where char is signed.
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return (unsigned char)c >= 0xD8 && (unsigned char)c <= 0xDB; });
}

} // namespace

std::string MenuText::Tr(std::string_view key, std::string_view fallback) {
    if (I18n::Fields.contains(std::string(key))) return I18n::Translate(key);
    return std::string(fallback.empty() ? key : fallback);
}

void MenuText::TranslateTree(Node& root) {
    if (root.text && root.text->text.starts_with('@')) {
        std::string_view t = std::string_view(root.text->text).substr(1);
        std::size_t bar = t.find('|');
        // Without a bar the key is its own fallback: "@Play" gives "Play" when untranslated. Tr
        // returns a new string, so the views into the old text are finished with before it is
        // replaced.
        root.text->text = bar == std::string_view::npos ? Tr(t, t) : Tr(t.substr(0, bar), t.substr(bar + 1));
    } else if (root.text && HasArabic(root.text->text)) {
        root.text->text = I18n::ShapeArabic(root.text->text); // the scene's own Arabic words (language names)
    }
    for (const auto& child : root.Children()) TranslateTree(*child);
}

void MenuText::Set(Node* parent, std::string_view child, const std::string& value) {
    Node* n = parent ? parent->find_or_null(child) : nullptr;
    if (!n && parent) n = parent->FindRecursiveOrNull(child);
    if (n && n->text) n->text->text = value;
}

} // namespace kerno
