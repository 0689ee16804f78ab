/*
 * Builds the four suit signs as cairo outlines and fills them with a vertical sheen. SuitPath
 * scales and places a unit-box outline chosen by letter; DrawSuit adds the colour and paints it.
 * Letters other than C, P and K draw a club, and those other than C and K count as black.
 */
#include "Suits.h"

#include <cmath>

namespace kerno::art {

bool IsRedSuit(char suit) {
    return suit == 'C' || suit == 'K';
}
Rgb SuitColor(char suit) {
    return IsRedSuit(suit) ? kCardRed : kCardBlack;
}

// Outlines in a unit box (y down, about -0.5 … 0.5).
static void Heart(cairo_t* cr) {
    cairo_move_to(cr, 0, 0.5);
    cairo_curve_to(cr, -0.1, 0.36, -0.5, 0.14, -0.5, -0.14);
    cairo_curve_to(cr, -0.5, -0.42, -0.16, -0.54, 0, -0.27);
    cairo_curve_to(cr, 0.16, -0.54, 0.5, -0.42, 0.5, -0.14);
    cairo_curve_to(cr, 0.5, 0.14, 0.1, 0.36, 0, 0.5);
    cairo_close_path(cr);
}

// Shared by spade and club; top must lie inside the body, so that the two shapes overlap. It runs
// clockwise like the bodies, which the winding rule needs to join them.
static void Stem(cairo_t* cr, double top) {
    cairo_move_to(cr, 0.035, top);
    cairo_curve_to(cr, 0.05, 0.36, 0.12, 0.47, 0.24, 0.5);
    cairo_line_to(cr, -0.24, 0.5);
    cairo_curve_to(cr, -0.12, 0.47, -0.05, 0.36, -0.035, top);
    cairo_close_path(cr);
}

static void Spade(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.5);
    cairo_curve_to(cr, 0.1, -0.36, 0.47, -0.16, 0.47, 0.1);
    cairo_curve_to(cr, 0.47, 0.34, 0.16, 0.42, 0.02, 0.24);
    cairo_line_to(cr, -0.02, 0.24);
    cairo_curve_to(cr, -0.16, 0.42, -0.47, 0.34, -0.47, 0.1);
    cairo_curve_to(cr, -0.47, -0.16, -0.1, -0.36, 0, -0.5);
    cairo_close_path(cr);
    Stem(cr, 0.12);
}

static void Diamond(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.5);
    cairo_curve_to(cr, 0.12, -0.3, 0.25, -0.14, 0.4, 0);
    cairo_curve_to(cr, 0.25, 0.14, 0.12, 0.3, 0, 0.5);
    cairo_curve_to(cr, -0.12, 0.3, -0.25, 0.14, -0.4, 0);
    cairo_curve_to(cr, -0.25, -0.14, -0.12, -0.3, 0, -0.5);
    cairo_close_path(cr);
}

static void Club(cairo_t* cr) {
    const double r = 0.215;
    const double lobes[3][2] = {{0, -0.27}, {-0.255, 0.075}, {0.255, 0.075}};
    for (const auto& l : lobes) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, l[0], l[1], r, 0, 2 * M_PI);
    }
    // Fills the gap between the three lobes.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -0.02, 0.14, 0, 2 * M_PI);
    Stem(cr, 0.05);
}

void SuitPath(cairo_t* cr, char suit, double cx, double cy, double size, bool upsideDown) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A negative y scale mirrors the sign: with size 100 the heart's tip at 0.5 lands at cy + 50,
    // or at cy - 50 when upside down.
    cairo_scale(cr, size, upsideDown ? -size : size);
    switch (suit) {
    case 'C':
        Heart(cr);
        break;
    case 'P':
        Spade(cr);
        break;
    case 'K':
        Diamond(cr);
        break;
    default:
        Club(cr);
        break;
    }
    cairo_restore(cr);
}

void DrawSuit(cairo_t* cr, char suit, double cx, double cy, double size, bool upsideDown) {
    DrawSuit(cr, suit, cx, cy, size, SuitColor(suit), upsideDown);
}

void DrawSuit(cairo_t* cr, char suit, double cx, double cy, double size, Rgb colour, bool upsideDown) {
    cairo_save(cr);
    // Under the even-odd rule the overlaps of lobes and stem would turn into holes. The sheen is
    // set in the caller's coordinates, so the top stays lighter on an upside-down sign.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SuitPath(cr, suit, cx, cy, size, upsideDown);
    // Slightly lighter at the top, as printed ink under light.
    FillVertical(cr, cy - size / 2, cy + size / 2, Shade(colour, 1.18), Shade(colour, 0.88));
    cairo_restore(cr);
}

} // namespace kerno::art
