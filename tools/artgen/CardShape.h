#pragma once
// Size and outline shared by every card picture (faces, backs, glows): 3:4 like the table's 150 × 200
// card, drawn at 1.6 times that so a zoomed card on a 1920 × 1080 table stays sharp.
#include "Paint.h"

namespace kerno::art {

constexpr int kCardW = 240;
constexpr int kCardH = 320;
constexpr double kCardRadius = 16;

// The card's rounded outline inset by `inset` pixels.
inline void CardOutline(cairo_t* cr, double inset = 0.75) {
    RoundedRect(cr, inset, inset, kCardW - 2 * inset, kCardH - 2 * inset, kCardRadius - inset);
}

// A blank card: fill, then a thin edge line.
inline void CardBlank(cairo_t* cr, Rgb fill, Rgb edge) {
    CardOutline(cr);
    SetColor(cr, fill);
    cairo_fill_preserve(cr);
    Stroke(cr, edge, 1.5);
}

} // namespace kerno::art
