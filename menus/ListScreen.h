#pragma once

#include "protocol/MessageStruct.h"
#include "ui/Geometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

class Node;

// What the friends, chat and leaderboard screens share: reply scans of the received queue, lines
// copied from a template into a scrolled container, pictures, tab colours.
class ListScreen {
public:
    static constexpr unsigned Chosen = 0x1C7358, NotChosen = 0xBF9819;

    static Color Hex(unsigned rgb);
    // The named children of panel coloured: the chosen one (1-based) Chosen, the others NotChosen.
    static void PaintTabs(Node* panel, const std::vector<std::string>& names, int chosen);
    // The first queued message whose code is one of codes, taken out of the queue. An entry that does
    // not read is logged (scanName + " Received Msg ignored") and ends the scan; the rest stay.
    static bool TakeReply(std::string_view scanName, const std::vector<std::string>& codes,
                          MessageStruct& out);
    // A copy of the template placed below the lines already in the container and remembered.
    static Node* AddLine(const Node* lineTemplate, Node* container, std::vector<Node*>& shown);
    static void ClearLines(std::vector<Node*>& shown);
    // The picture display of an image element shows type/file; a missing element is logged.
    static void ShowPicture(Node* image, const std::string& type, const std::string& file);
    // The flag element shows the country's flag, visible only when there is a code.
    static void ShowFlag(Node* flag, const std::string& countryCode);
    static void OnClick(Node* parent, std::string_view path, std::function<void()> f);
    static void SetActive(Node* parent, std::string_view path, bool on);
    // The scroll view (or plain container) back at its start.
    static void ScrollToStart(Node* container);
};

} // namespace kerno
