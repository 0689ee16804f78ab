#pragma once
// Country badges, Flag/<code>.png by two-letter country code (the Arab world, Europe, the Americas
// and other large countries), and Flag_AI.png, the badge shown beside a robot.
#include <string>
#include <vector>

namespace kerno::art {

constexpr int kBadgeSize = 96;

std::vector<std::string> FlagCodes();
bool DrawFlags(const std::string& outDir);

} // namespace kerno::art
