#pragma once
// The game's name plate for the start-up screen and menu, ui/Logo.png, and the application icon,
// ui/Icon.png.
#include <string>

namespace kerno::art {

constexpr int kLogoW = 720, kLogoH = 360;
constexpr int kIconSize = 256;

bool DrawBrand(const std::string& outDir);

} // namespace kerno::art
