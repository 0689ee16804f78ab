/*
 * Renders the Uno deck as one PNG per card. DrawUnoCards walks the two-character codes from
 * UnoCodes and hands each to Face on a fresh canvas, the first character as the colour and the
 * second as the symbol, so 'R' is red in one place and reverse in the other. Face paints from back
 * to front: blank card, coloured panel, oval, centre picture, corners. The shape functions only
 * add a path around the origin at unit size; Lettering scales, places and paints it.
 */
#include "UnoCards.h"

#include "CardShape.h"
#include "ImageFile.h"

#include <cmath>

namespace kerno::art {

namespace {

// Each colour takes these 13 symbols in this order, which gives 4 * 13 = 52 codes. 'C' and 'F'
// stay out because they go only with 'W'.
constexpr const char* kSymbols = "0123456789RST";
constexpr Rgb kBlack = Hex(0x141414), kWhite = Hex(0xffffff);
// Gap between the card's edge and the coloured panel. Face uses it for both the panel and the
// clip, which must match or the oval would spill over the border.
constexpr double kInset = 11;

// Draws the path made by `shape` (in a unit box) as Uno lettering: drop shadow, black rim, colour.
template <class Shape>
void Lettering(cairo_t* cr, double cx, double cy, double size, Rgb fill, double rim, Shape shape) {
    // Builds the path under the scaled matrix but leaves the painting to the caller. Cairo's save
    // and restore do not touch the current path, so it survives the restore here.
    auto place = [&](double dx, double dy) {
        cairo_save(cr);
        cairo_translate(cr, cx + dx, cy + dy);
        cairo_scale(cr, size, size);
        shape(cr);
        cairo_restore(cr);
    };
    // Skip relies on the winding rule: its bar overlaps the ring, and the even-odd rule would
    // punch holes where they cross.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The shadow lies to the left and below by 3.5% of the size, about 4.5 units at size 128. It
    // is painted first so that the lettering covers it.
    place(-size * 0.035, size * 0.035);
    Fill(cr, kBlack, 0.85);
    place(0, 0);
    SetColor(cr, kBlack);
    cairo_set_line_width(cr, rim);
    // The stroke is centred on the outline, and the path is kept so that the fill then covers its
    // inner half.
    cairo_stroke_preserve(cr);
    Fill(cr, fill);
}

void Arrow(cairo_t* cr) {
    cairo_move_to(cr, -0.42, -0.09);
    cairo_line_to(cr, 0.1, -0.09);
    cairo_line_to(cr, 0.1, -0.2);
    cairo_line_to(cr, 0.4, 0);
    cairo_line_to(cr, 0.1, 0.2);
    cairo_line_to(cr, 0.1, 0.09);
    cairo_line_to(cr, -0.42, 0.09);
    cairo_close_path(cr);
}

// Two arrows, the second a half turn from the first. The shift comes after the rotation, so it
// acts in the turned frame: the shafts lie at -0.28 to -0.10 and 0.10 to 0.28 across the diagonal,
// one on each side of the centre.
void Reverse(cairo_t* cr) {
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, -M_PI / 4 + i * M_PI);
        cairo_translate(cr, 0.06, -0.19);
        Arrow(cr);
        cairo_restore(cr);
    }
}

void Skip(cairo_t* cr) {
    // A new subpath keeps Cairo from drawing a line from an earlier current point to the start of
    // the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 0.4, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    // Runs against the outer circle, so the windings cancel to zero inside it and the ring gets
    // its hole.
    cairo_arc_negative(cr, 0, 0, 0.27, 2 * M_PI, 0);
    cairo_save(cr);
    cairo_rotate(cr, -M_PI / 4);
    // Half the bar's length is 0.3, between the ring's radii 0.27 and 0.4, so its ends merge into
    // the ring without sticking out.
    cairo_rectangle(cr, -0.3, -0.07, 0.6, 0.14);
    cairo_restore(cr);
}

void Glyph(cairo_t* cr, const std::string& text) {
    // Bold slanted by hand, so the lettering does not depend on an oblique font being installed.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_matrix_t slant;
    // Shifts x by -0.18 * y. Since y grows downwards, a point 0.7 above the baseline moves 0.126
    // to the right. The em is one unit, which Lettering's scale turns into the wanted size.
    cairo_matrix_init(&slant, 1, 0, -0.18, 1, 0, 0);
    cairo_set_font_matrix(cr, &slant);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Centres the inked box rather than the advance width, so a narrow digit does not sit off to
    // one side.
    cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
    cairo_text_path(cr, text.c_str());
}

// A small card as drawn on the take-two and take-four faces.
void MiniCard(cairo_t* cr, double x, double y, double angle, Rgb colour) {
    cairo_save(cr);
    // Moving before turning makes the card rotate about its own centre at (x, y).
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    RoundedRect(cr, -24, -34, 48, 68, 6);
    SetColor(cr, kBlack, 0.5);
    cairo_save(cr);
    cairo_translate(cr, -3, 3);
    RoundedRect(cr, -24, -34, 48, 68, 6);
    cairo_fill(cr);
    cairo_restore(cr);
    RoundedRect(cr, -24, -34, 48, 68, 6);
    SetColor(cr, kWhite);
    cairo_fill_preserve(cr);
    Stroke(cr, kBlack, 2);
    RoundedRect(cr, -19, -29, 38, 58, 4);
    Fill(cr, colour);
    cairo_restore(cr);
}

// The tilted oval in the middle of each face.
void Oval(cairo_t* cr, double cx, double cy, double rx, double ry) {
    Ellipse(cr, cx, cy, rx, ry, M_PI / 5);
}

// The wild oval split into the four colours.
void WildOval(cairo_t* cr, double cx, double cy, double rx, double ry) {
    const char order[] = {'R', 'B', 'Y', 'G'};
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        Oval(cr, cx, cy, rx, ry);
        cairo_clip(cr);
        cairo_move_to(cr, cx, cy);
        // Quarter i starts at -54 + 90 * i degrees, so the cuts follow the oval's 36 degree tilt.
        // The radius rx + ry reaches past the oval everywhere and leaves the outer edge to the
        // clip.
        cairo_arc(cr, cx, cy, rx + ry, -M_PI / 2 + M_PI / 5 + i * M_PI / 2, M_PI / 5 + i * M_PI / 2);
        cairo_close_path(cr);
        Fill(cr, UnoColour(order[i]));
        cairo_restore(cr);
    }
    Oval(cr, cx, cy, rx, ry);
    // The centre oval gets 74 * 0.08 = 5.92; the corner one would get 1.2 and is raised to 2.
    Stroke(cr, kWhite, std::max(2.0, rx * 0.08));
}

void Symbol(cairo_t* cr, char symbol, double cx, double cy, double size, Rgb fill, double rim) {
    switch (symbol) {
    case 'R':
        return Lettering(cr, cx, cy, size, fill, rim / size, Reverse);
    case 'S':
        return Lettering(cr, cx, cy, size, fill, rim / size, Skip);
    case 'T':
        // Two characters are wider than one, so the text is reduced to 62%: a corner size of 50
        // becomes 31.
        return Lettering(cr, cx, cy, size * 0.62, fill, rim / (size * 0.62),
                         [](cairo_t* c) { Glyph(c, "+2"); });
    case 'F':
        return Lettering(cr, cx, cy, size * 0.62, fill, rim / (size * 0.62),
                         [](cairo_t* c) { Glyph(c, "+4"); });
    default:
        break;
    }
    // With the codes from UnoCodes only the digits get here, each drawn as its own character.
    const std::string digit(1, symbol);
    Lettering(cr, cx, cy, size, fill, rim / size, [&](cairo_t* c) {
        Glyph(c, digit);
        if (symbol == '6' || symbol == '9') {
            // Underlined so 6 and 9 read the right way up.
            cairo_rectangle(c, -0.26, 0.42, 0.46, 0.08);
        }
    });
}

void Corners(cairo_t* cr, char symbol, char colour) {
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        // The second pass moves the origin to the opposite corner and turns it by half a circle,
        // so (36, 44) lands at (kCardW - 36, kCardH - 44), upside down.
        if (i) {
            cairo_translate(cr, kCardW, kCardH);
            cairo_rotate(cr, M_PI);
        }
        if (colour == 'W' && symbol == 'C')
            WildOval(cr, 38, 46, 15, 24);
        else if (symbol == 'T' || symbol == 'F')
            Symbol(cr, symbol, 44, 40, 50, kWhite, 3);
        else
            Symbol(cr, symbol, 36, 44, 44, kWhite, 3);
        cairo_restore(cr);
    }
}

void Face(cairo_t* cr, char colour, char symbol) {
    const bool wild = colour == 'W';
    const Rgb base = wild ? kBlack : UnoColour(colour);
    CardBlank(cr, kWhite, Hex(0xb0b0b0));
    RoundedRect(cr, kInset, kInset, kCardW - 2 * kInset, kCardH - 2 * kInset, kCardRadius - 6);
    FillRadial(cr, kCardW * 0.4, kCardH * 0.35, 10, kCardW / 2.0, kCardH / 2.0, kCardH * 0.6,
               Shade(base, wild ? 1.1 : 1.12), Shade(base, wild ? 1.0 : 0.82));

    const double cx = kCardW / 2.0, cy = kCardH / 2.0;
    cairo_save(cr);
    RoundedRect(cr, kInset, kInset, kCardW - 2 * kInset, kCardH - 2 * kInset, kCardRadius - 6);
    cairo_clip(cr);
    if (wild && symbol == 'C') {
        WildOval(cr, cx, cy, 74, 124);
    } else {
        Oval(cr, cx, cy, 74, 124);
        Fill(cr, kWhite);
    }
    // Lifts the panel clip before the centre picture and the corners are drawn.
    cairo_restore(cr);

    if (wild && symbol == 'F') {
        // Cards overlap from left to right: the first stands at cx - 36 with angle -0.25, the last
        // at cx + 36 with angle 0.26, alternately 10 below and 10 above the centre.
        const char fan[] = {'B', 'G', 'R', 'Y'};
        for (int i = 0; i < 4; ++i)
            MiniCard(cr, cx - 36 + i * 24, cy + (i % 2 ? -10 : 10), -0.25 + i * 0.17, UnoColour(fan[i]));
    } else if (symbol == 'T') {
        MiniCard(cr, cx - 14, cy + 14, -0.12, base);
        MiniCard(cr, cx + 14, cy - 14, -0.12, base);
    } else if (!wild) {
        // "WC" matches none of these branches, as its four-coloured oval already is the picture.
        Symbol(cr, symbol, cx, cy, 128, base, 7);
    }
    Corners(cr, symbol, colour);
}

} // namespace

Rgb UnoColour(char letter) {
    switch (letter) {
    case 'B':
        return Hex(0x1e64c8);
    case 'G':
        return Hex(0x2f9e44);
    case 'R':
        return Hex(0xe0322b);
    case 'Y':
        return Hex(0xf2bd00);
    // Any other letter, 'W' included, gives black.
    default:
        return kBlack;
    }
}

std::vector<std::string> UnoCodes() {
    std::vector<std::string> codes;
    for (const char* c = kUnoColours; *c; ++c)
        for (const char* s = kSymbols; *s; ++s) codes.push_back({*c, *s});
    codes.push_back("WC");
    codes.push_back("WF");
    return codes;
}

bool DrawUnoCards(const std::string& outDir) {
    bool ok = true;
    for (const std::string& code : UnoCodes()) {
        Canvas c(kCardW, kCardH);
        Face(c.cr, code[0], code[1]);
        // WritePng stands before ok, so one failed card does not stop the rest from being written,
        // yet the result stays false.
        ok = WritePng(c, outDir + "/uno/" + code + ".png") && ok;
    }
    return ok;
}

} // namespace kerno::art
