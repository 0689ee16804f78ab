#pragma once
// The four French suit signs, by the card code's suit letter: "C" hearts, "P" spades, "K" diamonds,
// "T" clubs.
#include "Paint.h"

namespace kerno::art {

constexpr const char* kSuitLetters = "CPKT";
constexpr Rgb kCardRed = Hex(0xc8102e);
constexpr Rgb kCardBlack = Hex(0x1b1b1f);

bool IsRedSuit(char suit);
Rgb SuitColor(char suit);
// Adds the sign's outline, `size` high, centred on (cx, cy); turned upside down on request.
void SuitPath(cairo_t* cr, char suit, double cx, double cy, double size, bool upsideDown = false);
// Fills the sign in its colour (or the given one) with a faint sheen.
void DrawSuit(cairo_t* cr, char suit, double cx, double cy, double size, bool upsideDown = false);
void DrawSuit(cairo_t* cr, char suit, double cx, double cy, double size, Rgb colour, bool upsideDown = false);

} // namespace kerno::art
