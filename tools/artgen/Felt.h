#pragma once
// Table backgrounds, backgrounds/Background<n>.jpg (numbered from 1): felt cloth with a soft light
// in the middle and a vignette, at the design resolution 1920 × 1080.
#include <string>

namespace kerno::art {

constexpr int kFeltW = 1920, kFeltH = 1080;
constexpr int kFeltCount = 4;

bool DrawFelts(const std::string& outDir);

} // namespace kerno::art
