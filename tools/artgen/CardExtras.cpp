/*
 * Draws the card backs, the glow frames and the trump badges, and saves each as a PNG in its own
 * folder under outDir. DrawCardExtras runs the three groups in turn, and each picture gets a new
 * canvas. Every back starts with Panel, which leaves a clip in force, so the decoration that
 * follows may run past the edge and is cut to the panel. Shared drawing steps are small helpers
 * that work on the current cairo state.
 */
#include "CardExtras.h"

#include "CardShape.h"
#include "ImageFile.h"
#include "Suits.h"
#include "UnoCards.h"

#include <cmath>

namespace kerno::art {

namespace {

constexpr Rgb kWhite = Hex(0xffffff), kGold = Hex(0xd9b25a), kBlack = Hex(0x141414);
constexpr double kInset = 11;

void Inner(cairo_t* cr, double inset = kInset) {
    // The corner radius is a fixed 10 whatever the inset, so nested lines have equally rounded
    // corners.
    RoundedRect(cr, inset, inset, kCardW - 2 * inset, kCardH - 2 * inset, kCardRadius - 6);
}

// Fills the inner panel with a soft radial shade of `base` and leaves it as the clip.
void Panel(cairo_t* cr, Rgb base) {
    // The white blank stays visible as an 11 pixel margin around the panel.
    CardBlank(cr, kWhite, Hex(0xb0b0b0));
    Inner(cr);
    // Not undone here: the clip lasts as long as the canvas, which suits callers that draw one
    // back per canvas.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, kCardW, kCardH);
    // The shade reaches 198 pixels from the centre, beyond the panel's corners at about 185.
    FillRadial(cr, kCardW / 2.0, kCardH / 2.0, 20, kCardW / 2.0, kCardH / 2.0, kCardH * 0.62,
               Shade(base, 1.12), Shade(base, 0.78));
}

void Brand(cairo_t* cr, double cx, double cy, double size, Rgb fill, double turn) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    // Moves the shadow down and to the left, measured along the turned text; the opposite
    // translate below brings the lettering back to the centre.
    cairo_translate(cr, -size * 0.04, size * 0.04);
    TextPath(cr, "KERNO", 0, 0, size, true, "DejaVu Serif");
    Fill(cr, kBlack, 0.7);
    cairo_translate(cr, size * 0.04, -size * 0.04);
    TextPath(cr, "KERNO", 0, 0, size, true, "DejaVu Serif");
    SetColor(cr, kBlack);
    // Half of the line lies under the fill that follows, so the outline shows outside the letters
    // only.
    cairo_set_line_width(cr, size * 0.12);
    cairo_stroke_preserve(cr);
    Fill(cr, fill);
    cairo_restore(cr);
}

void InnerBorder(cairo_t* cr, Rgb colour) {
    Inner(cr, kInset + 7);
    Stroke(cr, colour, 2);
    Inner(cr, kInset + 11);
    Stroke(cr, colour, 0.8);
}

// Classic red back: a diamond lattice and a medallion with the four suits.
void LatticeBack(cairo_t* cr) {
    Panel(cr, Hex(0xa3162b));
    // Every line crosses kCardH sideways over the card's height, which makes it 45 degrees. d has
    // to run to kCardW + kCardH for the lines that lean left to reach the bottom right corner.
    for (double d = -kCardH; d < kCardW + kCardH; d += 15) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d - kCardH, kCardH);
        cairo_move_to(cr, d - kCardH, 0);
        cairo_line_to(cr, d, kCardH);
    }
    // All lines go into one stroke, so the crossings do not get darker from the 0.8 alpha being
    // laid on twice.
    Stroke(cr, Hex(0xd4505f), 1.3, 0.8);
    // Odd rows start at 7.5, half a step in, so the dots are staggered.
    for (double y = 0; y < kCardH; y += 15)
        for (double x = std::fmod(y / 15, 2) ? 7.5 : 0; x < kCardW; x += 15)
            FillCircle(cr, x, y, 1.3, kGold, 0.7);
    InnerBorder(cr, kWhite);
    const double cx = kCardW / 2.0, cy = kCardH / 2.0;
    Ellipse(cr, cx, cy, 50, 66);
    Fill(cr, Hex(0x7d0f20));
    // The fill has used up the path, so the ellipse is traced again for its edge.
    Ellipse(cr, cx, cy, 50, 66);
    Stroke(cr, kGold, 3);
    Ellipse(cr, cx, cy, 44, 60);
    Stroke(cr, kGold, 1);
    const double at[4][2] = {{0, -28}, {22, 0}, {0, 28}, {-22, 0}};
    for (int i = 0; i < 4; ++i) DrawSuit(cr, kSuitLetters[i], cx + at[i][0], cy + at[i][1], 22, kWhite);
    StarPath(cr, cx, cy, 6, 2.5, 4);
    Fill(cr, kGold);
}

// Blue back: an engraved rosette, as on bank notes.
void RosetteBack(cairo_t* cr) {
    Panel(cr, Hex(0x1c3f7a));
    const double cx = kCardW / 2.0, cy = kCardH / 2.0;
    // Half a turn in 48 steps is enough, as an ellipse looks the same after 180 degrees. One
    // stroke for the whole set keeps the alpha even where the lines cross.
    for (int k = 0; k < 48; ++k) Ellipse(cr, cx, cy, 96, 30, k * M_PI / 48);
    Stroke(cr, kWhite, 0.7, 0.35);
    for (int k = 0; k < 36; ++k) Ellipse(cr, cx, cy, 44, 16, k * M_PI / 36);
    Stroke(cr, Hex(0xbfd4ff), 0.7, 0.5);
    for (int corner = 0; corner < 4; ++corner) {
        // The low bit picks right or left and the high bit bottom or top: corner 0 is at 36, 36
        // and corner 3 at 204, 284.
        const double x = corner % 2 ? kCardW - 36 : 36, y = corner / 2 ? kCardH - 36 : 36;
        for (int k = 0; k < 18; ++k) Ellipse(cr, x, y, 18, 6, k * M_PI / 18);
        Stroke(cr, kWhite, 0.6, 0.4);
    }
    FillCircle(cr, cx, cy, 14, Hex(0x10284f));
    // Starts a separate path, so that the arc is not joined by a line to an earlier point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, 14, 0, 2 * M_PI);
    Stroke(cr, kGold, 2);
    DrawSuit(cr, 'P', cx, cy, 16, kWhite);
    InnerBorder(cr, Hex(0xdfe8ff));
}

// Green back: rows of small suit signs around a name plate.
void SuitsBack(cairo_t* cr) {
    Panel(cr, Hex(0x1f6b45));
    int row = 0;
    // Rows alternate between starting at 7 and at 18, half a step of 22 apart. Adding the row to
    // the column moves the order of the suits on by one each row, so equal signs do not stack in
    // columns.
    for (double y = 8; y < kCardH; y += 22, ++row)
        for (double x = row % 2 ? 18 : 7; x < kCardW; x += 22)
            DrawSuit(cr, kSuitLetters[(row + int(x / 22)) % 4], x, y, 13, Hex(0x3d9a6a));
    InnerBorder(cr, Hex(0xf4e7c4));
    const double cx = kCardW / 2.0, cy = kCardH / 2.0;
    RoundedRect(cr, cx - 62, cy - 22, 124, 44, 12);
    SetColor(cr, Hex(0xf4e7c4));
    cairo_fill_preserve(cr);
    Stroke(cr, kGold, 3);
    SetColor(cr, Hex(0x1f6b45));
    Text(cr, "KERNO", cx, cy, 24, true, "DejaVu Serif");
}

void UnoBackLogo(cairo_t* cr, Rgb panel, bool wildRing) {
    Panel(cr, panel);
    const double cx = kCardW / 2.0, cy = kCardH / 2.0;
    // Drawn before the centre ellipse, whose fill covers whatever lies inside it.
    if (wildRing) {
        for (int i = 0; i < 4; ++i) {
            Ellipse(cr, cx, cy, 86 - i * 9, 128 - i * 9, M_PI / 5);
            Stroke(cr, UnoColour(kUnoColours[i]), 7);
        }
    }
    Ellipse(cr, cx, cy, 64, 104, M_PI / 5);
    Fill(cr, UnoColour('R'));
    Ellipse(cr, cx, cy, 64, 104, M_PI / 5);
    Stroke(cr, kWhite, 4);
    Brand(cr, cx, cy, 40, UnoColour('Y'), -M_PI / 7);
}

// Uno back with stars scattered over a deep purple panel.
void StarryUnoBack(cairo_t* cr) {
    Panel(cr, Hex(0x3b1d6e));
    // A fixed seed gives the same series of numbers on every run.
    uint32_t seed = 12345;
    // The product wraps at 32 bits by design, and dividing by 2 to the power 32 gives a value from
    // 0 up to but not including 1.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) / 4294967296.0; };
    for (int i = 0; i < 60; ++i) {
        StarPath(cr, next() * kCardW, next() * kCardH, 3 + next() * 4, 1.3, 5, next() * 70);
        Fill(cr, UnoColour(kUnoColours[i % 4]), 0.8);
    }
    const double cx = kCardW / 2.0, cy = kCardH / 2.0;
    Ellipse(cr, cx, cy, 62, 100, M_PI / 5);
    Fill(cr, kBlack);
    Ellipse(cr, cx, cy, 62, 100, M_PI / 5);
    Stroke(cr, UnoColour('Y'), 5);
    Brand(cr, cx, cy, 40, kWhite, -M_PI / 7);
}

bool Backs(const std::string& outDir) {
    // kBackCount sizes this table and bounds both loops. Raising it needs a new entry here, or the
    // added slot is a null pointer, and a new case in the Uno loop, or that picture stays blank.
    void (*french[kBackCount])(cairo_t*) = {LatticeBack, RosetteBack, SuitsBack};
    bool ok = true;
    for (int i = 0; i < kBackCount; ++i) {
        Canvas c(kCardW, kCardH);
        french[i](c.cr);
        ok = WritePng(c, outDir + "/backs/Back" + std::to_string(i + 1) + ".png") && ok;
    }
    for (int i = 0; i < kBackCount; ++i) {
        Canvas c(kCardW, kCardH);
        if (i == 0) UnoBackLogo(c.cr, kBlack, false);
        if (i == 1) UnoBackLogo(c.cr, Hex(0x15306b), true);
        if (i == 2) StarryUnoBack(c.cr);
        ok = WritePng(c, outDir + "/backs/UnoBack" + std::to_string(i + 1) + ".png") && ok;
    }
    return ok;
}

// A soft halo outside the card's edge with a bright line on it; the card's inside stays clear.
bool Glows(const std::string& outDir) {
    const Rgb colours[kGlowCount] = {Hex(0xffcc33), Hex(0x5cff8a), Hex(0xb48cff), Hex(0xff7a45),
                                     Hex(0x66e8ff)};
    bool ok = true;
    for (int i = 0; i < kGlowCount; ++i) {
        Canvas c(kCardW + 2 * kGlowMargin, kCardH + 2 * kGlowMargin);
        cairo_t* cr = c.cr;
        // Puts the card's corner at 24, 24 of the larger canvas, so CardOutline can be used
        // unchanged.
        cairo_translate(cr, kGlowMargin, kGlowMargin);
        cairo_rectangle(cr, -kGlowMargin, -kGlowMargin, c.w, c.h);
        CardOutline(cr, 3);
        // The rectangle covers the canvas and the outline lies within it, so points inside the
        // outline are enclosed twice and left out under the even-odd rule. The clip keeps what is
        // outside, plus 3 pixels within the card's edge.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        // Sixteen faint strokes of falling width pile up towards the edge: about 0.7 opaque where
        // all overlap, 0.075 at the rim. The widest, 44.8, reaches 22.4 pixels out and so fits the
        // margin of 24.
        for (int k = 16; k >= 1; --k) {
            CardOutline(cr, 0);
            Stroke(cr, colours[i], k * 2.8, 0.075);
        }
        CardOutline(cr, 0);
        Stroke(cr, Shade(colours[i], 1.5), 3.5, 0.95);
        // Numbered from 0, unlike the backs, which start at 1.
        ok = WritePng(c, outDir + "/glows/Glow" + std::to_string(i) + ".png") && ok;
    }
    return ok;
}

// Round badges showing the trump suit.
bool Trumps(const std::string& outDir) {
    bool ok = true;
    // Walks the letters up to the string's closing zero; each letter also names its file.
    for (const char* s = kSuitLetters; *s; ++s) {
        Canvas c(128, 128);
        cairo_t* cr = c.cr;
        // Centred 3 pixels lower than the disc, so it shows as a shadow below it.
        FillCircle(cr, 64, 67, 58, kBlack, 0.35);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 64, 64, 57, 0, 2 * M_PI);
        // The light centre sits up and to the left of the middle, which makes the disc look
        // rounded.
        FillRadial(cr, 52, 48, 6, 64, 64, 60, kWhite, Hex(0xede3cc));
        cairo_new_sub_path(cr);
        cairo_arc(cr, 64, 64, 55, 0, 2 * M_PI);
        Stroke(cr, kGold, 5);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 64, 64, 48, 0, 2 * M_PI);
        Stroke(cr, Shade(kGold, 0.8), 1.2);
        DrawSuit(cr, *s, 64, 66, 64);
        ok = WritePng(c, outDir + "/trumps/" + std::string(1, *s) + ".png") && ok;
    }
    return ok;
}

} // namespace

bool DrawCardExtras(const std::string& outDir) {
    const bool backs = Backs(outDir);
    const bool glows = Glows(outDir);
    // Backs and glows already ran above and Trumps stands first, so all three groups are drawn
    // even if one fails.
    return Trumps(outDir) && backs && glows;
}

} // namespace kerno::art
