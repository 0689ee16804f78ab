/*
 * Paints one court card with cairo: a cream panel in the middle of the card, then the same upper
 * half-figure twice, the second time after a half turn. DrawCourt sets the origin and adds the
 * frame, while Half picks one set of colours from rank and suit and hands it to the painters of
 * the parts. Nothing sorts the parts by depth, so the order of the calls decides what lies in
 * front. Coordinates are relative to the card's centre and y grows downwards, so the figure stands
 * between y = -120 and 0.
 */
#include "CourtCards.h"

#include "CardShape.h"
#include "Suits.h"

#include <cmath>
#include <string_view>

namespace kerno::art {

namespace {

// The frame around the figure, and half its size (the figure is drawn in the upper half, origin at
// the card's centre, then again turned by 180°).
constexpr double kHalfW = 74, kHalfH = 120;
constexpr Rgb kGold = Hex(0xe3ad2b), kDarkGold = Hex(0x8f6a16), kBlue = Hex(0x2a4f9e);
constexpr Rgb kGreen = Hex(0x236b4a), kInk = Hex(0x2b1d14), kCream = Hex(0xfbf3dc);
constexpr Rgb kWhite = Hex(0xffffff);

// Colours shared by the parts of one figure, so that the front panel, the jack's cap and the
// middle jewel of a crown match through the same band colour.
struct Look {
    Rgb robe, band, trim, skin, hair;
};

// The suit selects the entry in each table and the rank selects the hair table alone, with the
// jack's hair for anything but 'R' and 'D'. The tables follow the letter order of kSuitLetters, so
// reordering that string recolours the cards.
Look LookOf(char rank, char suit) {
    // The suit has to be one of the first four letters of kSuitLetters, because its position
    // directly indexes tables of four entries.
    const int s = std::string_view(kSuitLetters).find(suit);
    static const Rgb robes[] = {kCardRed, kBlue, kGold, kGreen};
    static const Rgb bands[] = {kBlue, kCardRed, kCardRed, kGold};
    static const Rgb trims[] = {kGold, kGold, kBlue, kCardRed};
    static const Rgb skins[] = {Hex(0xf3cfa8), Hex(0xeec39a), Hex(0xd9a274), Hex(0xc58b5e)};
    static const Rgb kingHair[] = {Hex(0xe9e4da), Hex(0xcfc8bb), Hex(0x6b3f22), Hex(0x2b1d14)};
    static const Rgb queenHair[] = {Hex(0xd9a441), Hex(0x4a2c1a), Hex(0xa0522d), Hex(0x241a14)};
    static const Rgb jackHair[] = {Hex(0x7a4a28), Hex(0xcf9f4a), Hex(0x241a14), Hex(0xa0522d)};
    const Rgb* hair = rank == 'R' ? kingHair : rank == 'D' ? queenHair : jackHair;
    return {robes[s], bands[s], trims[s], skins[s], hair[s]};
}

// Works on the current path and keeps it through the fill, so that the same shape can then be
// stroked. The line is centred on the edge, so half of its width lies over the fill.
void Outline(cairo_t* cr, Rgb fill, Rgb line, double width = 1.2) {
    SetColor(cr, fill);
    cairo_fill_preserve(cr);
    Stroke(cr, line, width);
}

// The shoulders come first, with the sleeves and the front panel painted over them. A side of -1
// or 1 mirrors each sleeve about the vertical axis.
void Robe(cairo_t* cr, const Look& k, char suit, char rank) {
    cairo_move_to(cr, -kHalfW, 0);
    cairo_line_to(cr, -kHalfW, -26);
    cairo_curve_to(cr, -kHalfW, -42, -48, -50, -22, -55);
    cairo_line_to(cr, 22, -55);
    cairo_curve_to(cr, 48, -50, kHalfW, -42, kHalfW, -26);
    cairo_line_to(cr, kHalfW, 0);
    cairo_close_path(cr);
    Outline(cr, k.robe, Shade(k.robe, 0.6));
    // Sleeves: ermine for the king, flowers for the queen, stripes for the jack.
    for (int side : {-1, 1}) {
        if (rank == 'V') {
            cairo_save(cr);
            // Limits the stripes to one sleeve, x from 30 to 74 on the right and -74 to -30 on the
            // left. They lean outwards, and the last one runs from x = 70 at the bottom to 82 at
            // the top, so it would leave the frame without the clip.
            cairo_rectangle(cr, side > 0 ? 30 : -kHalfW, -60, kHalfW - 30, 60);
            cairo_clip(cr);
            for (int i = 0; i < 5; ++i) {
                cairo_move_to(cr, side * (34 + i * 9), 0);
                cairo_line_to(cr, side * (46 + i * 9), -52);
            }
            Stroke(cr, Shade(k.robe, 0.72), 3);
            cairo_restore(cr);
        }
        cairo_move_to(cr, side * 70, -14);
        cairo_curve_to(cr, side * 68, -36, side * 46, -44, side * 30, -48);
        if (rank == 'R') {
            Stroke(cr, kWhite, 9);
            for (int i = 0; i < 4; ++i) {
                // The spots follow the band stroked above, with t going from 0 at the lower end to
                // 1 at the shoulder. For i = 1, t is 1/3, which gives x = 54.7 and y = -20 - 8.7 +
                // 1.8 = -26.9. The last term bends the row and is zero at both ends.
                const double t = i / 3.0, x = side * (66 - 34 * t), y = -20 - 26 * t + 8 * t * (1 - t);
                Ellipse(cr, x, y, 1.3, 2.6);
                Fill(cr, kInk);
            }
        } else {
            Stroke(cr, k.trim, 4);
        }
        if (rank == 'D')
            for (int i = 0; i < 3; ++i) {
                // The flowers climb inwards, at (52, -14), (44, -23) and (36, -32) on the right
                // sleeve. Five petals stand 72° apart around each centre, which is painted last to
                // cover the place where they meet.
                const double x = side * (52 - i * 8), y = -14 - i * 9;
                for (int p = 0; p < 5; ++p)
                    FillCircle(cr, x + 3 * std::cos(p * 2 * M_PI / 5), y + 3 * std::sin(p * 2 * M_PI / 5), 2,
                               kWhite);
                FillCircle(cr, x, y, 1.6, k.trim);
            }
    }
    // Front panel with small suit signs.
    cairo_move_to(cr, -15, -55);
    cairo_line_to(cr, 15, -55);
    cairo_line_to(cr, 30, 0);
    cairo_line_to(cr, -30, 0);
    cairo_close_path(cr);
    SetColor(cr, k.band);
    cairo_fill_preserve(cr);
    Stroke(cr, k.trim, 3);
    DrawSuit(cr, suit, 0, -34, 13, kWhite);
    DrawSuit(cr, suit, 0, -14, 13, kWhite);
    if (rank == 'V') {
        // A plain collar for the jack.
        cairo_move_to(cr, -20, -54);
        // Half leaves out the ruff for the jack, so this line finishes the neck of his robe
        // instead.
        cairo_curve_to(cr, -10, -46, 10, -46, 20, -54);
        Stroke(cr, k.trim, 5);
    }
}

// Seven discs of radius 6 set 7.5 apart overlap into a frill from x = -28.5 to 28.5. Each step
// away from the middle lifts a disc by 0.6, so the outermost ones sit at y = -54.8.
void Ruff(cairo_t* cr) {
    for (int i = -3; i <= 3; ++i) {
        const double x = i * 7.5, y = -53 + std::abs(i) * -0.6;
        // Without a new sub-path, cairo_arc would draw a straight line from any current point to
        // the start of the arc.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 6, 0, 2 * M_PI);
        Outline(cr, kWhite, Hex(0x9a9a9a), 0.8);
    }
}

// The neck is painted before the head, so the head's ellipse hides its upper end. The features are
// then laid over the skin, the paired ones mirrored by side.
void Face(cairo_t* cr, const Look& k, char rank) {
    // Neck and head.
    cairo_rectangle(cr, -6.5, -64, 13, 12);
    Fill(cr, k.skin);
    Ellipse(cr, 0, -78, 16, 19.5);
    Outline(cr, k.skin, Shade(k.skin, 0.6), 1);
    for (int side : {-1, 1}) {
        Ellipse(cr, side * 6, -80, 3.3, 2.3);
        Fill(cr, kWhite);
        FillCircle(cr, side * 6, -80, 1.7, Hex(0x3a2a1e));
        cairo_move_to(cr, side * 2.5, -85);
        cairo_curve_to(cr, side * 5, -87, side * 8, -87, side * 10, -85.5);
        Stroke(cr, Shade(k.hair, rank == 'R' ? 0.7 : 0.8), 1.4);
        FillCircle(cr, side * 9.5, -72.5, 3.2, Hex(0xe0707a), 0.35);
    }
    cairo_move_to(cr, 0.5, -80);
    cairo_line_to(cr, 2, -73.5);
    cairo_line_to(cr, -1, -73);
    Stroke(cr, Shade(k.skin, 0.55), 1);
    if (rank == 'D') {
        Ellipse(cr, 0, -67.5, 3.6, 1.8);
        Fill(cr, Hex(0xc2343f));
        for (int side : {-1, 1}) FillCircle(cr, side * 16, -72, 2, kGold);
    } else {
        cairo_move_to(cr, -4.5, -68);
        cairo_curve_to(cr, -2, -65.5, 2, -65.5, 4.5, -68);
        Stroke(cr, Hex(0x9c3b3b), 1.4);
    }
}

// Runs before the robe and the face, so what shows in the end is the part that sticks out beyond
// them. For the king that is a narrow rim, since this ellipse reaches 19.5 to each side and the
// head only 16.
void HairBack(cairo_t* cr, const Look& k, char rank) {
    if (rank == 'D') {
        // Veil, then long hair down to the shoulders.
        cairo_move_to(cr, -18, -96);
        cairo_curve_to(cr, -34, -84, -34, -60, -30, -46);
        cairo_line_to(cr, 30, -46);
        cairo_curve_to(cr, 34, -60, 34, -84, 18, -96);
        cairo_close_path(cr);
        Outline(cr, Shade(k.band, 1.25), Shade(k.band, 0.7), 1);
        cairo_move_to(cr, -20, -80);
        cairo_curve_to(cr, -24, -66, -24, -54, -18, -48);
        cairo_line_to(cr, 18, -48);
        cairo_curve_to(cr, 24, -54, 24, -66, 20, -80);
        cairo_close_path(cr);
        Ellipse(cr, 0, -82, 20, 17);
        Fill(cr, k.hair);
    } else if (rank == 'V') {
        Ellipse(cr, 0, -81, 20, 17);
        cairo_rectangle(cr, -20, -82, 40, 18);
        Fill(cr, k.hair);
    } else {
        Ellipse(cr, 0, -78, 19.5, 19);
        Fill(cr, k.hair);
    }
}

// Has to run after Face, because it lies over the skin. The king gets his beard and leaves early,
// so the fringe is for the other ranks.
void HairFront(cairo_t* cr, const Look& k, char rank) {
    if (rank == 'R') {
        // Full beard with moustache.
        cairo_move_to(cr, -16, -78);
        cairo_curve_to(cr, -17, -60, -8, -49, 0, -47);
        cairo_curve_to(cr, 8, -49, 17, -60, 16, -78);
        cairo_curve_to(cr, 12, -70, 6, -71, 0, -71);
        cairo_curve_to(cr, -6, -71, -12, -70, -16, -78);
        cairo_close_path(cr);
        Outline(cr, k.hair, Shade(k.hair, 0.7), 0.8);
        // The beard has just covered the mouth drawn by Face, so the king needs this second one on
        // top.
        cairo_move_to(cr, -4, -66);
        cairo_curve_to(cr, -2, -64.5, 2, -64.5, 4, -66);
        Stroke(cr, Hex(0x7a3030), 1.4);
        for (int side : {-1, 1}) {
            cairo_move_to(cr, 0, -71.5);
            cairo_curve_to(cr, side * 4, -73, side * 9, -72, side * 11, -68);
            Stroke(cr, Shade(k.hair, 0.75), 2.4);
        }
        return;
    }
    // Fringe over the forehead.
    cairo_move_to(cr, -16.5, -80);
    cairo_curve_to(cr, -16, -94, 16, -96, 16.5, -80);
    cairo_curve_to(cr, 10, -88, 0, -90, -6, -86);
    cairo_curve_to(cr, -10, -84, -13, -82, -16.5, -80);
    cairo_close_path(cr);
    Fill(cr, k.hair);
}

// The count in points is that of the dips, and there is one peak more. For the king, halfWidth 18
// and 4 points give steps of 9, so the peaks stand at x = -18, -9, 0, 9 and 18 with dips halfway
// between. With base -93 and height 21 the peaks are at y = -114 and the dips at -102.45.
void Crown(cairo_t* cr, const Look& k, double halfWidth, double base, double height, int points) {
    cairo_move_to(cr, -halfWidth, base);
    for (int i = 0; i < points; ++i) {
        const double x0 = -halfWidth + i * 2 * halfWidth / points;
        const double x1 = x0 + 2 * halfWidth / points;
        cairo_line_to(cr, x0, base - height);
        cairo_line_to(cr, (x0 + x1) / 2, base - height * 0.45);
        // A step draws its left peak and its dip, so the last one must add the peak at the right
        // end.
        if (i == points - 1) cairo_line_to(cr, x1, base - height);
    }
    cairo_line_to(cr, halfWidth, base);
    cairo_close_path(cr);
    Outline(cr, kGold, kDarkGold);
    // Runs up to and including points, to put one ball on each peak.
    for (int i = 0; i <= points; ++i)
        FillCircle(cr, -halfWidth + i * 2 * halfWidth / points, base - height - 1.5, 2.3, kGold);
    cairo_rectangle(cr, -halfWidth - 1, base - 6, 2 * halfWidth + 2, 6);
    Outline(cr, Shade(kGold, 0.9), kDarkGold, 1);
    FillCircle(cr, 0, base - 3, 2.2, k.band);
    FillCircle(cr, -halfWidth * 0.55, base - 3, 1.6, kCardRed);
    FillCircle(cr, halfWidth * 0.55, base - 3, 1.6, kCardRed);
}

void Headwear(cairo_t* cr, const Look& k, char rank) {
    if (rank == 'R') return Crown(cr, k, 18, -93, 21, 4);
    if (rank == 'D') return Crown(cr, k, 14, -93, 13, 3);
    // The jack's cap with a feather.
    cairo_move_to(cr, 12, -100);
    cairo_curve_to(cr, 20, -112, 30, -114, 34, -106);
    Stroke(cr, k.trim, 6);
    cairo_move_to(cr, 13, -101);
    cairo_curve_to(cr, 20, -111, 29, -113, 33, -106);
    Stroke(cr, Shade(k.trim, 1.35), 1.5);
    Ellipse(cr, 1, -96, 16, 9);
    Outline(cr, k.band, Shade(k.band, 0.6), 1);
    Ellipse(cr, 2, -92, 22, 4.5);
    Outline(cr, Shade(k.band, 0.85), Shade(k.band, 0.55), 1);
    FillCircle(cr, 12, -95, 2.5, kGold);
}

// Call it after drawing the object being held, so that the fist covers the shaft. The cuff comes
// first and the hand overlaps its upper 3 units.
void Hand(cairo_t* cr, const Look& k, double x, double y) {
    cairo_rectangle(cr, x - 8, y + 4, 16, 5);
    Outline(cr, k.trim, Shade(k.trim, 0.6), 0.8);
    FillCircle(cr, x, y, 7, k.skin);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
    Stroke(cr, Shade(k.skin, 0.6), 0.8);
}

void Attribute(cairo_t* cr, const Look& k, char rank, char suit) {
    if (rank == 'R') {
        // Sceptre topped with the suit.
        cairo_move_to(cr, 48, -8);
        cairo_line_to(cr, 48, -96);
        Stroke(cr, kDarkGold, 5.5);
        cairo_move_to(cr, 48, -8);
        cairo_line_to(cr, 48, -96);
        Stroke(cr, kGold, 3);
        FillCircle(cr, 48, -105, 11, kGold);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 48, -105, 11, 0, 2 * M_PI);
        Stroke(cr, kDarkGold, 1.2);
        DrawSuit(cr, suit, 48, -105, 14);
        Hand(cr, k, 48, -30);
    } else if (rank == 'D') {
        // A rose.
        cairo_move_to(cr, 42, -22);
        cairo_curve_to(cr, 46, -40, 40, -56, 46, -74);
        Stroke(cr, Hex(0x2f7d32), 2.5);
        for (int side : {-1, 1}) {
            Ellipse(cr, 43 + side * 6, -48 - side * 4, 5, 2.5);
            Fill(cr, Hex(0x3e9142));
        }
        FillCircle(cr, 46, -80, 9, Hex(0xd6243a));
        // Both arcs stay open by 0.9 radians, which makes them look like folded petals rather than
        // rings.
        for (double r : {6.0, 3.2}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 46, -80, r, 0.3, 2 * M_PI - 0.6);
            Stroke(cr, Hex(0x8e1020), 1.1);
        }
        Hand(cr, k, 42, -28);
    } else {
        // Halberd.
        cairo_move_to(cr, 50, -4);
        cairo_line_to(cr, 50, -112);
        Stroke(cr, Hex(0x6b4423), 3.5);
        // Spike and blade are two closed sub-paths of one path, so a single Outline fills and
        // edges both.
        cairo_move_to(cr, 50, -118);
        cairo_line_to(cr, 53, -106);
        cairo_line_to(cr, 47, -106);
        cairo_close_path(cr);
        cairo_move_to(cr, 51, -104);
        cairo_curve_to(cr, 62, -106, 66, -98, 64, -88);
        cairo_curve_to(cr, 60, -92, 55, -94, 51, -92);
        cairo_close_path(cr);
        Outline(cr, Hex(0xcfd4dc), Hex(0x6d7480), 1);
        Hand(cr, k, 50, -30);
    }
}

void Half(cairo_t* cr, char rank, char suit) {
    const Look k = LookOf(rank, suit);
    cairo_save(cr);
    // The clip stops the figure at the divider, so that neither call of Half can paint into the
    // other's area.
    cairo_rectangle(cr, -kHalfW, -kHalfH, 2 * kHalfW, kHalfH);
    cairo_clip(cr);
    DrawSuit(cr, suit, -50, -96, 28);
    // The head is drawn a little larger than the body, as on printed courts.
    auto head = [&](auto draw) {
        cairo_save(cr);
        // Scaling about (0, -52) leaves the base of the neck where it is, so the head still meets
        // the robe. An eye at y = -80 moves to -52 - 28 × 1.15 = -84.2.
        cairo_translate(cr, 0, -52);
        cairo_scale(cr, 1.15, 1.15);
        cairo_translate(cr, 0, 52);
        draw();
        cairo_restore(cr);
    };
    // The head is painted in two passes with the robe between them, which puts the hair and veil
    // behind the shoulders. Both passes need the same scaling, or the hair would no longer fit the
    // face.
    head([&] { HairBack(cr, k, rank); });
    Robe(cr, k, suit, rank);
    head([&] {
        if (rank != 'V') Ruff(cr);
        Face(cr, k, rank);
        HairFront(cr, k, rank);
        Headwear(cr, k, rank);
    });
    // Comes last and outside the enlarged head, so the object and its hand lie in front of the
    // robe.
    Attribute(cr, k, rank, suit);
    cairo_restore(cr);
}

} // namespace

// Expects the card's top left corner at the current origin. The outer save and restore give the
// caller back its own transformation.
void DrawCourt(cairo_t* cr, char rank, char suit) {
    cairo_save(cr);
    cairo_translate(cr, kCardW / 2.0, kCardH / 2.0);
    cairo_rectangle(cr, -kHalfW, -kHalfH, 2 * kHalfW, 2 * kHalfH);
    Fill(cr, kCream);
    Half(cr, rank, suit);
    cairo_save(cr);
    // A half turn about the card's centre carries the upper half onto the lower one, so Half needs
    // no second version.
    cairo_rotate(cr, M_PI);
    Half(cr, rank, suit);
    cairo_restore(cr);
    // Divider and frame.
    cairo_move_to(cr, -kHalfW, 0);
    cairo_line_to(cr, kHalfW, 0);
    Stroke(cr, kInk, 2.2);
    cairo_move_to(cr, -kHalfW, 0);
    cairo_line_to(cr, kHalfW, 0);
    Stroke(cr, kGold, 0.9);
    cairo_rectangle(cr, -kHalfW, -kHalfH, 2 * kHalfW, 2 * kHalfH);
    Stroke(cr, kInk, 2);
    cairo_rectangle(cr, -kHalfW + 3, -kHalfH + 3, 2 * kHalfW - 6, 2 * kHalfH - 6);
    Stroke(cr, kGold, 1);
    cairo_restore(cr);
}

} // namespace kerno::art
