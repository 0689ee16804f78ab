#pragma once

namespace kerno {

class Node;

// Shows a panel with a fade (sometimes with a little squeeze) and hides it with a quick fade.
class PanelAnimator {
public:
    static constexpr double ShowTime = 0.75;
    static constexpr double HideTime = 0.3;

    static void ShowPanel(Node* panel, bool show);
};

} // namespace kerno
