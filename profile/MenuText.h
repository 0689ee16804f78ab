#pragma once

#include <string>
#include <string_view>

namespace kerno {

class Node;

// Translated texts of the menu screens. A scene text written "@Key|English" shows the translation of
// Key, or the English text while the translations file has no such key yet.
class MenuText {
public:
    static std::string Tr(std::string_view key, std::string_view fallback);
    // Replaces every "@Key|English" text under the node by what Tr gives; shapes Arabic written in the scene.
    static void TranslateTree(Node& root);
    // Sets the text of a child (a path, else a name found anywhere below); quiet when it is missing.
    static void Set(Node* parent, std::string_view child, const std::string& value);
};

} // namespace kerno
