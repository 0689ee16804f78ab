#pragma once
// The Uno faces, written as uno/<code>.png: colour "B", "G", "R", "Y" followed by "0"…"9", "R"
// (reverse), "S" (skip), "T" (take two), and the wild cards "WC" and "WF" (take four).
#include "Paint.h"

#include <string>
#include <vector>

namespace kerno::art {

constexpr const char* kUnoColours = "BGRY";
Rgb UnoColour(char letter);
// The 52 coloured codes in the deck's order, then "WC" and "WF".
std::vector<std::string> UnoCodes();
bool DrawUnoCards(const std::string& outDir);

} // namespace kerno::art
