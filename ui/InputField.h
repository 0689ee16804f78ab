#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kerno {

// An editable single- or multi-line text in any script. Positions are in code points. The child
// `textChild` shows the text, the child `placeholder` is active only while the text is empty.
class InputField {
public:
    std::string text;
    int characterLimit = 0; // code points, 0: none
    bool password = false;  // shown as dots
    bool multiLine = false;
    bool interactable = true;
    std::string textChild = "Text", placeholder = "Placeholder";
    std::function<void(const std::string&)> onValueChanged, onEndEdit;

    // Editing state, kept by the scene while the field has the focus.
    bool focused = false;
    int caret = 0;
    int anchor = 0; // other end of the selection; equal to caret when nothing is selected

    bool HasSelection() const { return caret != anchor; }
    std::string SelectedText() const;
    // Replaces the selection (or inserts at the caret) with the text, within the limit.
    void Insert(std::string_view utf8);
    void Backspace();
    void Delete();
    // Moves the caret by code points (or to an end); with extend the selection grows.
    void MoveCaret(int delta, bool extend);
    void MoveToEnd(bool end, bool extend);
    void SelectAll();
    // What the text child shows.
    std::string Shown() const;
};

} // namespace kerno
