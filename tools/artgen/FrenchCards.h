#pragma once
// The 52 French-suited faces, written as cards/<code>.png (rank "2"…"10", "V", "D", "R", "1", then
// the suit letter).
#include <cairo.h>
#include <string>
#include <vector>

namespace kerno::art {

// Height (and at most width) of a pip on a number card, in pixels.
constexpr double kPipSize = 48;

// One pip of a number card: position in fractions of the card, and whether it is printed upside down.
struct Pip {
    double x, y;
    bool flipped;
};

// The pips of ranks 2 … 10 as on a printed deck; empty for other ranks.
std::vector<Pip> PipLayout(int rank);
// The 52 codes, suit by suit (hearts, spades, diamonds, clubs), 2 up to the ace.
std::vector<std::string> FrenchCodes();
// The index a player reads in the corner: "2"…"10", "J", "Q", "K", "A".
std::string CornerIndex(const std::string& rankCode);

// One face, at card size, at the context's origin.
void DrawFrenchFace(cairo_t* cr, const std::string& code);
bool DrawFrenchCards(const std::string& outDir);

} // namespace kerno::art
