#pragma once
// The nine emoji of the table's message bar, emoji/Emoji<n>.png, and the particle sprite each one
// bursts into, particles/Particle<n>.png (n = 1 … 9, the emoji number of the message):
// 1 laughing, 2 in love, 3 kiss, 4 angry, 5 crying, 6 surprised, 7 cool, 8 playful wink, 9 sleepy;
// and the end-of-game sprites particles/Win.png and particles/Lose.png.
#include <string>

namespace kerno::art {

constexpr int kEmojiCount = 9;
constexpr int kEmojiSize = 160;
constexpr int kParticleSize = 64;

bool DrawEmoji(const std::string& outDir);

} // namespace kerno::art
