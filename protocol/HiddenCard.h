#pragma once

#include <string_view>

namespace kerno {

// The code a view shows in place of a card its reader may not see; the table draws it as a back.
// No card of either deck has this code.
struct HiddenCard {
    static constexpr std::string_view Code = "XX";
    static bool Is(std::string_view card) { return card == Code; }
};

} // namespace kerno
