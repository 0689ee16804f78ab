#pragma once
// The robots' pictures, Robot/MR001.jpg … MR009.jpg (men) and Robot/WR001.jpg … WR023.jpg (women),
// and the built-in robot picture Auto.png shown when a robot's own picture is missing.
#include <string>

namespace kerno::art {

constexpr int kMenPictures = 9;
constexpr int kWomenPictures = 23;
constexpr int kPortraitSize = 256;

bool DrawPortraits(const std::string& outDir);

} // namespace kerno::art
