/*
 * Draws the name plate, the application icon and the spinner frames with cairo and writes them as
 * PNG files. DrawBrand makes a fresh canvas for each picture, hands it to a drawing function and
 * saves the result under outDir/ui. Logo and Icon share Fan for their cards. Later shapes cover
 * earlier ones, so the order of the calls decides what is seen.
 */
#include "Brand.h"

#include "CardShape.h"
#include "FrenchCards.h"
#include "ImageFile.h"
#include "Suits.h"

#include <cmath>

namespace kerno::art {

namespace {

constexpr Rgb kGold = Hex(0xf2c14e), kDeepGold = Hex(0x9a6b12), kInk = Hex(0x1a1a1a);

// Cards fanned from a pivot below them, each turned by `step` degrees from the last.
void Fan(cairo_t* cr, double x, double y, double scale, double step,
         std::initializer_list<const char*> codes) {
    // Centres the fan on the upright: four cards at 17 degrees start at -25.5 and end at 25.5.
    const double first = -step * (codes.size() - 1) / 2;
    int i = 0;
    for (const char* code : codes) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, (first + step * i++) * M_PI / 180);
        cairo_scale(cr, scale, scale);
        // Puts the card's bottom edge 0.15 of its height above the pivot, so the cards turn about
        // a point below them.
        cairo_translate(cr, -kCardW / 2.0, -kCardH * 1.15);
        // Shadow, then the face.
        cairo_save(cr);
        // The inner save and restore keep this offset to the shadow; the face must start at the
        // card's own origin.
        cairo_translate(cr, 5, 6);
        CardOutline(cr);
        Fill(cr, kInk, 0.3);
        cairo_restore(cr);
        DrawFrenchFace(cr, code);
        cairo_restore(cr);
    }
}

void Wordmark(cairo_t* cr, double cx, double cy, double size) {
    TextPath(cr, "KERNO", cx + 4, cy + 6, size, true, "DejaVu Serif");
    Fill(cr, kInk, 0.45);
    TextPath(cr, "KERNO", cx, cy, size, true, "DejaVu Serif");
    SetColor(cr, kInk);
    // Half of this line falls inside the letters and is covered by the gold fill, so only the
    // outer half shows as an outline.
    cairo_set_line_width(cr, size * 0.09);
    cairo_stroke_preserve(cr);
    FillVertical(cr, cy - size / 2, cy + size / 2, Shade(kGold, 1.3), kDeepGold, true);
    Stroke(cr, Shade(kGold, 1.4), size * 0.015);
}

void Logo(cairo_t* cr) {
    Fan(cr, kLogoW / 2.0, 292, 0.72, 17, {"1K", "1T", "1P", "1C"});
    // Drawn after the fan so that it hides the cards' lower ends. The radius of 60 is half the
    // height, which makes the ends round.
    RoundedRect(cr, 70, 190, kLogoW - 140, 120, 60);
    FillVertical(cr, 190, 310, Hex(0x7d1424), Hex(0x4a0a15), true);
    Stroke(cr, kGold, 5);
    Wordmark(cr, kLogoW / 2.0, 250, 96);
}

void Icon(cairo_t* cr) {
    RoundedRect(cr, 8, 8, kIconSize - 16, kIconSize - 16, 48);
    FillRadial(cr, 128, 110, 10, 128, 128, 170, Hex(0x2a8a50), Hex(0x124a2a), true);
    Stroke(cr, kGold, 6);
    Fan(cr, 128, 236, 0.52, 16, {"1T", "1P", "1C"});
}

// Frame `frame` of the loading spinner: the four suits around a ring, one lit, turning a step a frame.
void Spinner(cairo_t* cr, int frame) {
    const double m = kSpinnerSize / 2.0;
    for (int i = 0; i < kSpinnerFrames; ++i) {
        // Place 0 is at the top, and as y grows downwards the places follow clockwise.
        const double a = -M_PI / 2 + i * 2 * M_PI / kSpinnerFrames;
        // Adding kSpinnerFrames keeps the remainder from going negative: frame 0 and place 7 give
        // 1, the place lit one frame ago.
        const int age = (frame - i + kSpinnerFrames) % kSpinnerFrames; // 0: lit now
        const double size = age == 0 ? 26 : 20, alpha = 1.0 - age * 0.1;
        const char suit = kSuitLetters[i % 4];
        // The sign is drawn into a group first, so the alpha fades the finished picture as a
        // whole.
        cairo_push_group(cr);
        DrawSuit(cr, suit, m + 34 * std::cos(a), m + 34 * std::sin(a), size,
                 age == 0 ? kGold : Hex(0xffffff));
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}

} // namespace

bool DrawBrand(const std::string& outDir) {
    Canvas logo(kLogoW, kLogoH);
    Logo(logo.cr);
    Canvas icon(kIconSize, kIconSize);
    Icon(icon.cr);
    bool ok = WritePng(logo, outDir + "/ui/Logo.png");
    // WritePng stands before && so that it still runs after an earlier failure; ok remembers any
    // failure.
    ok = WritePng(icon, outDir + "/ui/Icon.png") && ok;
    for (int f = 0; f < kSpinnerFrames; ++f) {
        Canvas spinner(kSpinnerSize, kSpinnerSize);
        Spinner(spinner.cr, f);
        ok = WritePng(spinner, outDir + "/ui/Loading" + std::to_string(f + 1) + ".png") && ok;
    }
    return ok;
}

} // namespace kerno::art
