#pragma once
// The game's name plate for the start-up screen and menu, ui/Logo.png, the application icon,
// ui/Icon.png, and the frames of the loading spinner, ui/Loading1.png … Loading8.png.
#include <string>

namespace kerno::art {

constexpr int kLogoW = 720, kLogoH = 360;
constexpr int kIconSize = 256;
constexpr int kSpinnerSize = 96, kSpinnerFrames = 8;

bool DrawBrand(const std::string& outDir);

} // namespace kerno::art
