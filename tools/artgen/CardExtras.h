#pragma once
// What goes with the faces: card backs (backs/Back<n>.png, backs/UnoBack<n>.png), the glow frames
// (glows/Glow<n>.png: 0 best card, 4 selected card) and the trump icons (trumps/<suit>.png).
#include <string>

namespace kerno::art {

constexpr int kBackCount = 3;
constexpr int kGlowCount = 5;
// Margin of a glow picture around the card it surrounds.
constexpr int kGlowMargin = 24;

bool DrawCardExtras(const std::string& outDir);

} // namespace kerno::art
