/*
 * Draws head-and-shoulders portraits from tables of looks and writes them as numbered JPEGs, plus
 * one robot head as PNG. DrawPortraits gives each look a fresh canvas, and Person paints it from
 * back to front: background, back hair, shoulders, scarf, head, front hair, beard, features,
 * glasses, hat. That order matters because later shapes hide the edges of earlier ones. The layers
 * share only the cairo context, the look and the fixed face centre CX, CY; rx, half the face
 * width, is passed to those that follow the head's outline.
 */
#include "Portraits.h"

#include "ImageFile.h"

#include <cmath>
#include <cstdio>

namespace kerno::art {

namespace {

enum class Hair { Short, SidePart, Curly, Bald, Buzz, Long, Bob, Bun, Ponytail, LongCurly };
enum class Beard { None, Full, Goatee, Moustache, Stubble };
enum class Hat { None, Ghutra, Kufi, Cap, Hijab, Headband };
enum class Glasses { None, Round, Square };

// The tables fill this by position, so a new field belongs at the end, or the rows must change
// with it. Fields a row leaves out take the defaults here; no row sets faceWidth, so the faces are
// all equally wide.
struct Look {
    uint32_t background, skin, hair, shirt, eyes;
    Hair hairStyle;
    Beard beard = Beard::None;
    Hat hat = Hat::None;
    uint32_t hatColour = 0xffffff;
    Glasses glasses = Glasses::None;
    bool earrings = false, lipstick = false;
    double faceWidth = 1.0;
};

// Skin tones, light to dark, and hair colours.
constexpr uint32_t S1 = 0xf8dcc8, S2 = 0xf1c8a0, S3 = 0xe0ac7e, S4 = 0xc68a5a, S5 = 0x9c6640, S6 = 0x6e4429;
constexpr uint32_t Black = 0x1f1a17, DarkBrown = 0x3b2417, Brown = 0x6a4326, Auburn = 0x8d3b1f,
                   Blonde = 0xd9b169, Grey = 0xb9b5ae, Ginger = 0xc0612b;
constexpr uint32_t EyeBrown = 0x5a3a1e, EyeDark = 0x2e1f14, EyeGreen = 0x4f7a3a, EyeBlue = 0x3f6fa8,
                   EyeHazel = 0x8a6a2e;

// clang-format off
const Look kMen[kMenPictures] = {
    {0x7cc4e8, S3, Black, 0x2f5d8a, EyeDark, Hair::Short, Beard::Full},
    {0xf4b860, S2, Brown, 0x3b7d4f, EyeGreen, Hair::SidePart, Beard::None, Hat::None, 0, Glasses::Square},
    {0xa7d98b, S4, Black, 0xffffff, EyeDark, Hair::Short, Beard::Goatee, Hat::Ghutra, 0xffffff},
    {0xe89a9a, S5, Black, 0xe8a23b, EyeDark, Hair::Curly, Beard::Stubble},
    {0xb9a5e6, S1, Ginger, 0x5a4fa0, EyeBlue, Hair::Short, Beard::Full, Hat::None, 0, Glasses::Round},
    {0x8fd3c7, S3, Grey, 0x7a3e3e, EyeBrown, Hair::Bald, Beard::Moustache},
    {0xf2d16b, S6, Black, 0xc0392b, EyeDark, Hair::Buzz, Beard::None, Hat::Cap, 0x1f6fb2},
    {0x9ec3f0, S2, DarkBrown, 0xffffff, EyeHazel, Hair::Short, Beard::Full, Hat::Kufi, 0xf5f5f0},
    {0xf0a878, S4, DarkBrown, 0x34495e, EyeBrown, Hair::SidePart, Beard::Stubble, Hat::None, 0, Glasses::Square},
};

// Row order sets the file number: the first row becomes WR001. With a scarf the hair style is not
// drawn, but the hair colour still tints the brows, and earrings have no effect because the ears
// are left out. Fewer rows than kWomenPictures would still compile and leave looks with zero for
// skin, hair and shirt at the end.
const Look kWomen[kWomenPictures] = {
    {0xf7b2c4, S2, DarkBrown, 0x8e44ad, EyeBrown, Hair::Long, Beard::None, Hat::None, 0, Glasses::None, true, true},
    {0x9fd8f0, S3, Black, 0x16a085, EyeDark, Hair::Long, Beard::None, Hat::Hijab, 0x2c6e9b, Glasses::None, false, true},
    {0xc8e6a0, S1, Blonde, 0x2980b9, EyeBlue, Hair::Bob, Beard::None, Hat::None, 0, Glasses::None, true, false},
    {0xf5c26b, S5, Black, 0xd35400, EyeDark, Hair::LongCurly, Beard::None, Hat::None, 0, Glasses::None, true, true},
    {0xd4b8f0, S2, Auburn, 0x27ae60, EyeGreen, Hair::Ponytail, Beard::None, Hat::None, 0, Glasses::Round},
    {0xa8e0d0, S4, Black, 0xf1c40f, EyeDark, Hair::Long, Beard::None, Hat::Hijab, 0xb0394f, Glasses::None, false, true},
    {0xf4a6a0, S1, Ginger, 0x34495e, EyeGreen, Hair::Long, Beard::None, Hat::None, 0, Glasses::None, true, false},
    {0xb8d4f8, S6, Black, 0xe74c3c, EyeDark, Hair::Bun, Beard::None, Hat::None, 0, Glasses::None, true, true},
    {0xf8d78a, S3, DarkBrown, 0x1abc9c, EyeBrown, Hair::Bob, Beard::None, Hat::Headband, 0xe84393, Glasses::None, false, true},
    {0xc2e8b0, S2, Black, 0x6c5ce7, EyeHazel, Hair::Long, Beard::None, Hat::Hijab, 0xeae0cf, Glasses::Square, false, false},
    {0xf0b8d8, S4, Brown, 0x00897b, EyeBrown, Hair::Ponytail, Beard::None, Hat::None, 0, Glasses::None, true, true},
    {0x9ad0e8, S1, Blonde, 0xc0392b, EyeBlue, Hair::Long, Beard::None, Hat::None, 0, Glasses::None, false, true},
    {0xe8c8a0, S5, DarkBrown, 0x2d3436, EyeDark, Hair::LongCurly, Beard::None, Hat::Headband, 0xfdcb6e, Glasses::Round, true, false},
    {0xb0e0c8, S3, Black, 0xfd79a8, EyeDark, Hair::Long, Beard::None, Hat::Hijab, 0x2d7d46, Glasses::None, false, true},
    {0xf6c1a0, S2, Grey, 0x7d5ba6, EyeBlue, Hair::Bun, Beard::None, Hat::None, 0, Glasses::Square, true, true},
    {0xc0c8f8, S6, Black, 0xf39c12, EyeDark, Hair::Bob, Beard::None, Hat::None, 0, Glasses::None, true, true},
    {0xf8e0a0, S2, Auburn, 0x0984e3, EyeHazel, Hair::LongCurly, Beard::None, Hat::None, 0, Glasses::None, false, true},
    {0xa0d8d8, S4, Black, 0xe17055, EyeDark, Hair::Long, Beard::None, Hat::Hijab, 0x3d3d6b, Glasses::None, true, false},
    {0xf0a0b0, S1, Brown, 0x00b894, EyeGreen, Hair::Bob, Beard::None, Hat::None, 0, Glasses::Round, true, true},
    {0xd0e8a0, S3, DarkBrown, 0xa29bfe, EyeBrown, Hair::Ponytail, Beard::None, Hat::Headband, 0x0097a7, Glasses::None, true, true},
    {0xb8c8e8, S5, Black, 0xff7675, EyeDark, Hair::Bun, Beard::None, Hat::None, 0, Glasses::None, true, true},
    {0xf8c8e0, S2, Black, 0x2ecc71, EyeDark, Hair::Long, Beard::None, Hat::Hijab, 0xe0a3c8, Glasses::None, false, true},
    {0xe0d0b0, S1, Ginger, 0x6d4c41, EyeBlue, Hair::Ponytail, Beard::None, Hat::None, 0, Glasses::Square, true, false},
};
// clang-format on

constexpr double CX = 128, CY = 118, RY = 60;

// The outer circle sits at the canvas centre, (128, 128), so CX serves as y too. Its radius of 190
// reaches past the corners, which lie about 181 away, so the gradient spans the whole square.
void Background(cairo_t* cr, Rgb colour) {
    cairo_rectangle(cr, 0, 0, kPortraitSize, kPortraitSize);
    FillRadial(cr, CX, 90, 20, CX, CX, 190, Shade(colour, 1.25), Shade(colour, 0.85));
}

// The neck comes first so the shirt covers its lower end: it runs from y 160 to 220, while the
// shirt ellipse starts at 292 - 88 = 204. Head is painted later and hides the neck's top, as the
// chin reaches 178.
void Shoulders(cairo_t* cr, const Look& k) {
    const Rgb skin = Hex(k.skin), shirt = Hex(k.shirt);
    cairo_rectangle(cr, CX - 19, 160, 38, 60);
    Fill(cr, Shade(skin, 0.9));
    Ellipse(cr, CX, 292, 118, 88);
    Fill(cr, shirt);
    // Neckline.
    cairo_move_to(cr, CX - 24, 206);
    cairo_curve_to(cr, CX - 14, 226, CX + 14, 226, CX + 24, 206);
    cairo_close_path(cr);
    Fill(cr, Shade(skin, 0.9));
    cairo_move_to(cr, CX - 26, 204);
    cairo_curve_to(cr, CX - 14, 230, CX + 14, 230, CX + 26, 204);
    Stroke(cr, Shade(shirt, 0.75), 4);
}

// Paints the hair that hangs behind the body, so it must run before Shoulders and Head. Styles
// without a branch here add nothing; HairFront draws what they need.
void LongHairBack(cairo_t* cr, const Look& k, double rx) {
    const Rgb hair = Hex(k.hair);
    if (k.hairStyle == Hair::Long || k.hairStyle == Hair::LongCurly) {
        cairo_move_to(cr, CX - rx - 14, CY - 10);
        cairo_curve_to(cr, CX - rx - 22, CY + 50, CX - rx - 16, CY + 100, CX - rx - 4, 232);
        cairo_line_to(cr, CX + rx + 4, 232);
        cairo_curve_to(cr, CX + rx + 16, CY + 100, CX + rx + 22, CY + 50, CX + rx + 14, CY - 10);
        cairo_close_path(cr);
        Fill(cr, Shade(hair, 0.85));
        // Nine circles a side, 13 apart, run from y 118 down to 222. Odd ones sit 5 further out,
        // which gives the edge its curls.
        if (k.hairStyle == Hair::LongCurly)
            for (int i = 0; i < 9; ++i)
                for (int side : {-1, 1})
                    FillCircle(cr, CX + side * (rx + 10 + (i % 2) * 5), CY + i * 13, 13, Shade(hair, 0.85));
    } else if (k.hairStyle == Hair::Bob) {
        RoundedRect(cr, CX - rx - 12, CY - 30, 2 * rx + 24, 92, 22);
        Fill(cr, Shade(hair, 0.85));
    } else if (k.hairStyle == Hair::Ponytail) {
        cairo_move_to(cr, CX + rx - 6, CY - 30);
        cairo_curve_to(cr, CX + rx + 40, CY - 20, CX + rx + 30, CY + 60, CX + rx + 10, CY + 90);
        cairo_curve_to(cr, CX + rx + 4, CY + 50, CX + rx + 10, CY + 10, CX + rx - 12, CY - 6);
        cairo_close_path(cr);
        Fill(cr, Shade(hair, 0.9));
    } else if (k.hairStyle == Hair::Bun) {
        // Spans y 20 to 68, so the head, whose top is at 58, and the hair cap hide the lower part.
        FillCircle(cr, CX, CY - RY - 14, 24, Shade(hair, 0.95));
    }
}

void Head(cairo_t* cr, const Look& k, double rx, bool ears) {
    const Rgb skin = Hex(k.skin);
    if (ears)
        for (int side : {-1, 1}) {
            // Ears go first so the head covers their inner halves.
            Ellipse(cr, CX + side * rx, CY + 6, 10, 15);
            Fill(cr, Shade(skin, 0.92));
        }
    Ellipse(cr, CX, CY, rx, RY);
    FillRadial(cr, CX - 14, CY - 20, 8, CX, CY, RY * 1.1, Shade(skin, 1.06), Shade(skin, 0.9));
    // Earrings hang at the bottom of the ears, centred at y 142 where the ear ends at 139, and are
    // left out along with the ears under a scarf.
    if (k.earrings && ears)
        for (int side : {-1, 1}) FillCircle(cr, CX + side * rx, CY + 24, 4.5, Hex(0xf1c40f));
}

// Places eyes, nose and mouth at fixed offsets from the face centre, so they do not move with
// faceWidth. It runs after Beards, since a full beard would otherwise cover the mouth.
void Features(cairo_t* cr, const Look& k, bool woman) {
    const Rgb skin = Hex(k.skin), hair = Hex(k.hair);
    for (int side : {-1, 1}) {
        const double ex = CX + side * 22, ey = CY + 2;
        Ellipse(cr, ex, ey, 10, 7);
        Fill(cr, Hex(0xffffff));
        // The shift of iris and pupil and the white glint are not mirrored by side, so both eyes
        // look and catch the light the same way.
        FillCircle(cr, ex + 0.5, ey + 0.5, 5.5, Hex(k.eyes));
        FillCircle(cr, ex + 0.5, ey + 0.5, 2.6, Hex(0x111111));
        FillCircle(cr, ex + 2.2, ey - 1.8, 1.6, Hex(0xffffff));
        if (woman) {
            cairo_move_to(cr, ex + side * 8, ey - 4);
            cairo_line_to(cr, ex + side * 13, ey - 8);
            Stroke(cr, Hex(0x222222), 2);
        }
        cairo_move_to(cr, ex - 11, ey - 13 + (side < 0 ? 0 : 0));
        cairo_curve_to(cr, ex - 4, ey - 18, ex + 4, ey - 18, ex + 11, ey - 13);
        // Grey hair swaps in a darker grey before the shading. The test is on the exact table
        // value, so another grey would use its own colour.
        Stroke(cr, Shade(k.hair == Grey ? Hex(0x8a857c) : hair, 0.85), woman ? 3 : 4.5);
        FillCircle(cr, CX + side * 34, CY + 24, 9, Hex(0xff7f7f), 0.22);
    }
    cairo_move_to(cr, CX + 1, CY + 8);
    cairo_curve_to(cr, CX + 4, CY + 18, CX + 6, CY + 22, CX - 1, CY + 24);
    Stroke(cr, Shade(skin, 0.72), 2.4);
    // Smile: an open one for most, a closed one for a few.
    cairo_move_to(cr, CX - 17, CY + 34);
    // A curve with level ends goes three quarters of the way to its control points: the lower edge
    // dips to 34 + 0.75 * 16 = 46 below CY, the upper one to 37. The teeth lie in the crescent
    // between, and the lip line goes on last to cover the edges.
    cairo_curve_to(cr, CX - 8, CY + 50, CX + 8, CY + 50, CX + 17, CY + 34);
    cairo_curve_to(cr, CX + 6, CY + 38, CX - 6, CY + 38, CX - 17, CY + 34);
    cairo_close_path(cr);
    Fill(cr, Hex(0x7a2530));
    cairo_move_to(cr, CX - 14, CY + 36);
    cairo_curve_to(cr, CX - 5, CY + 39, CX + 5, CY + 39, CX + 14, CY + 36);
    cairo_line_to(cr, CX + 12, CY + 40);
    cairo_curve_to(cr, CX + 4, CY + 42, CX - 4, CY + 42, CX - 12, CY + 40);
    cairo_close_path(cr);
    Fill(cr, Hex(0xffffff));
    cairo_move_to(cr, CX - 18, CY + 34);
    cairo_curve_to(cr, CX - 8, CY + 51, CX + 8, CY + 51, CX + 18, CY + 34);
    Stroke(cr, k.lipstick ? Hex(0xc0392b) : Shade(skin, 0.6), k.lipstick ? 3.5 : 2);
}

// Full beard, goatee and moustache share the upper-lip shape at the end, so the switch has no case
// for a moustache.
void Beards(cairo_t* cr, const Look& k, double rx) {
    const Rgb hair = Hex(k.hair);
    switch (k.beard) {
    case Beard::Full:
        cairo_move_to(cr, CX - rx + 1, CY + 4);
        cairo_curve_to(cr, CX - rx + 2, CY + 60, CX - 20, CY + 74, CX, CY + 74);
        cairo_curve_to(cr, CX + 20, CY + 74, CX + rx - 2, CY + 60, CX + rx - 1, CY + 4);
        // The inner edge crosses the middle at CY + 30, above the mouth corners at CY + 34, so
        // hair lies under the mouth that Features paints next.
        cairo_curve_to(cr, CX + rx - 8, CY + 30, CX + 22, CY + 30, CX, CY + 30);
        cairo_curve_to(cr, CX - 22, CY + 30, CX - rx + 8, CY + 30, CX - rx + 1, CY + 4);
        cairo_close_path(cr);
        Fill(cr, hair);
        break;
    case Beard::Goatee:
        cairo_move_to(cr, CX - 16, CY + 48);
        cairo_curve_to(cr, CX - 12, CY + 66, CX + 12, CY + 66, CX + 16, CY + 48);
        cairo_curve_to(cr, CX + 8, CY + 54, CX - 8, CY + 54, CX - 16, CY + 48);
        Fill(cr, hair);
        break;
    case Beard::Stubble:
        cairo_move_to(cr, CX - rx + 3, CY + 10);
        cairo_curve_to(cr, CX - rx + 4, CY + 60, CX - 20, CY + 62, CX, CY + 62);
        cairo_curve_to(cr, CX + 20, CY + 62, CX + rx - 4, CY + 60, CX + rx - 3, CY + 10);
        cairo_curve_to(cr, CX + 20, CY + 34, CX - 20, CY + 34, CX - rx + 3, CY + 10);
        // The low alpha lets the skin show through, so the full hair colour reads as a shadow.
        Fill(cr, hair, 0.25);
        break;
    default:
        break;
    }
    if (k.beard == Beard::Full || k.beard == Beard::Goatee || k.beard == Beard::Moustache) {
        cairo_move_to(cr, CX - 22, CY + 36);
        cairo_curve_to(cr, CX - 14, CY + 24, CX - 4, CY + 26, CX, CY + 29);
        cairo_curve_to(cr, CX + 4, CY + 26, CX + 14, CY + 24, CX + 22, CY + 36);
        cairo_curve_to(cr, CX + 10, CY + 32, CX - 10, CY + 32, CX - 22, CY + 36);
        Fill(cr, Shade(hair, 0.9));
    }
}

// Runs after Head, since it paints over the forehead. Bald and curly heads return early with their
// own shapes; the rest share one cap outline and differ in the hairline that closes it.
void HairFront(cairo_t* cr, const Look& k, double rx) {
    const Rgb hair = Hex(k.hair);
    const double top = CY - RY;
    switch (k.hairStyle) {
    case Hair::Bald:
        Ellipse(cr, CX - 16, top + 16, 14, 6);
        Fill(cr, Hex(0xffffff), 0.25);
        for (int side : {-1, 1}) {
            Ellipse(cr, CX + side * (rx - 4), CY - 16, 7, 18);
            Fill(cr, hair);
        }
        return;
    case Hair::Curly:
        for (int i = 0; i < 11; ++i) {
            // Eleven circles, 18 degrees apart, run from the left side over the crown to the
            // right; sin is negative in between, which is upwards. With rx 50 they go from x 76
            // through the top at y 48 to x 180.
            const double a = M_PI + i * M_PI / 10;
            FillCircle(cr, CX + (rx + 2) * std::cos(a), CY - 14 + (RY - 4) * std::sin(a), 15, hair);
        }
        return;
    default:
        break;
    }
    // Hair cap over the top of the head with a hairline across the forehead.
    const double side = k.hairStyle == Hair::Buzz ? 0 : 4;
    cairo_move_to(cr, CX - rx - side, CY + 4);
    // The control points lie at y 28, but the curve peaks at 0.25 * 122 + 0.75 * 28 = 51.5, some 6
    // above the head's top at 58.
    cairo_curve_to(cr, CX - rx - 8, top - 30, CX + rx + 8, top - 30, CX + rx + side, CY + 4);
    if (k.hairStyle == Hair::SidePart) {
        cairo_curve_to(cr, CX + rx - 6, CY - 22, CX + 10, CY - 40, CX - 16, CY - 36);
        cairo_curve_to(cr, CX - 30, CY - 30, CX - rx + 4, CY - 20, CX - rx - side, CY + 4);
    } else if (k.hairStyle == Hair::Long || k.hairStyle == Hair::Bob || k.hairStyle == Hair::LongCurly) {
        // Parted in the middle, falling to the cheeks.
        cairo_curve_to(cr, CX + rx - 8, CY - 20, CX + 20, CY - 46, CX, CY - 44);
        cairo_curve_to(cr, CX - 20, CY - 46, CX - rx + 8, CY - 20, CX - rx - side, CY + 4);
    } else {
        // Short, buzz, bun and ponytail share this plain hairline.
        cairo_curve_to(cr, CX + rx - 10, CY - 30, CX + 20, CY - 38, CX, CY - 38);
        cairo_curve_to(cr, CX - 20, CY - 38, CX - rx + 10, CY - 30, CX - rx - side, CY + 4);
    }
    cairo_close_path(cr);
    Fill(cr, hair, k.hairStyle == Hair::Buzz ? 0.75 : 1);
}

// Draws only hats that sit on top of the hair; the hijab and ghutra fall to the default because
// ScarfBack and ScarfFront paint them.
void Hats(cairo_t* cr, const Look& k, double rx) {
    const Rgb colour = Hex(k.hatColour);
    const double top = CY - RY;
    switch (k.hat) {
    case Hat::Kufi:
        cairo_move_to(cr, CX - rx - 2, CY - 30);
        cairo_curve_to(cr, CX - rx, top - 20, CX + rx, top - 20, CX + rx + 2, CY - 30);
        cairo_curve_to(cr, CX + 20, CY - 36, CX - 20, CY - 36, CX - rx - 2, CY - 30);
        Fill(cr, colour);
        // Seven dots follow the cap's curve: the middle one sits at CY - 46, the outermost at CY -
        // 40.
        for (int i = -3; i <= 3; ++i)
            FillCircle(cr, CX + i * 12, CY - 40 - (3 - std::abs(i)) * 2, 2, Hex(0xc9b98a));
        break;
    case Hat::Cap:
        cairo_move_to(cr, CX - rx - 4, CY - 24);
        cairo_curve_to(cr, CX - rx, top - 24, CX + rx, top - 24, CX + rx + 4, CY - 24);
        cairo_close_path(cr);
        Fill(cr, colour);
        // The brim is shifted 22 to the right, so with rx 50 it spans x 82 to 218 and the cap
        // looks turned aside.
        Ellipse(cr, CX + 22, CY - 26, rx + 18, 9);
        Fill(cr, Shade(colour, 0.8));
        FillCircle(cr, CX, top - 8, 4, Shade(colour, 0.7));
        break;
    case Hat::Headband:
        cairo_move_to(cr, CX - rx - 2, CY - 26);
        // Left open and stroked, so the band is an even 9 wide; filling it would give a solid
        // segment instead.
        cairo_curve_to(cr, CX - 20, CY - 52, CX + 20, CY - 52, CX + rx + 2, CY - 26);
        Stroke(cr, colour, 9);
        break;
    default:
        break;
    }
}

// Scarf covering hair and neck, the face framed in it; drawn before the head.
void ScarfBack(cairo_t* cr, const Look& k, double rx) {
    const Rgb colour = Hex(k.hatColour);
    const bool ghutra = k.hat == Hat::Ghutra;
    cairo_move_to(cr, CX - rx - 18, CY - 20);
    cairo_curve_to(cr, CX - rx - 22, CY - RY - 40, CX + rx + 22, CY - RY - 40, CX + rx + 18, CY - 20);
    cairo_curve_to(cr, CX + rx + 26, CY + 60, CX + rx + 40, 200, CX + rx + 56, 256);
    cairo_line_to(cr, CX - rx - 56, 256);
    cairo_curve_to(cr, CX - rx - 40, 200, CX - rx - 26, CY + 60, CX - rx - 18, CY - 20);
    cairo_close_path(cr);
    if (ghutra) {
        cairo_save(cr);
        // Keeps the path for the fill while limiting the check lines to the scarf. The restore
        // after the stroke lifts the clip, or the head and face would be cut to it as well.
        cairo_clip_preserve(cr);
        Fill(cr, colour);
        // The red check of the shemagh.
        for (double d = -256; d < 512; d += 14) {
            // All lines are gathered before the one stroke, so the 70 percent red does not build
            // up where they cross. Starting d at -256 lets the slanted lines reach the lower left
            // corner.
            cairo_move_to(cr, d, 0);
            cairo_line_to(cr, d + 256, 256);
            cairo_move_to(cr, d + 256, 0);
            cairo_line_to(cr, d, 256);
        }
        Stroke(cr, Hex(0xc0392b), 1.6, 0.7);
        cairo_restore(cr);
    } else {
        FillVertical(cr, 40, 256, Shade(colour, 1.08), Shade(colour, 0.82));
    }
}

// Covers the seam between face and scarf, so it must follow Head.
void ScarfFront(cairo_t* cr, const Look& k, double rx) {
    const Rgb colour = Hex(k.hatColour);
    if (k.hat == Hat::Ghutra) {
        // Forehead edge and the black cord ring.
        cairo_move_to(cr, CX - rx - 6, CY - 8);
        cairo_curve_to(cr, CX - rx - 6, CY - 50, CX + rx + 6, CY - 50, CX + rx + 6, CY - 8);
        cairo_curve_to(cr, CX + rx - 6, CY - 30, CX - rx + 6, CY - 30, CX - rx - 6, CY - 8);
        Fill(cr, colour);
        for (double dy : {0.0, 9.0}) {
            // Two cords 9 apart and 6 thick leave a gap of about 3.
            cairo_move_to(cr, CX - rx - 10, CY - 44 + dy);
            cairo_curve_to(cr, CX - 30, CY - 62 + dy, CX + 30, CY - 62 + dy, CX + rx + 10, CY - 44 + dy);
            Stroke(cr, Hex(0x1a1a1a), 6);
        }
        return;
    }
    // Reached for the hijab. With rx 50 the ring is centred at 55 and 11 thick, so at the sides it
    // covers 49.5 to 60.5 and hides the head's edge at 50.
    Ellipse(cr, CX, CY - 2, rx + 5, RY + 6);
    Stroke(cr, Shade(colour, 0.9), 11);
}

void Spectacles(cairo_t* cr, const Look& k) {
    if (k.glasses == Glasses::None) return;
    const Rgb frame = k.glasses == Glasses::Round ? Hex(0x8e5b2c) : Hex(0x222222);
    for (int side : {-1, 1}) {
        if (k.glasses == Glasses::Round) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, CX + side * 22, CY + 2, 15, 0, 2 * M_PI);
        } else {
            RoundedRect(cr, CX + side * 22 - 17, CY - 10, 34, 24, 6);
        }
        // Fill would clear the path, so the tint uses cairo's preserving call and Stroke can then
        // draw the frame on the same outline.
        SetColor(cr, Hex(0xffffff), 0.15);
        cairo_fill_preserve(cr);
        Stroke(cr, frame, 3.5);
    }
    // The bridge meets round lenses exactly, as 22 - 15 = 7; the square ones reach in to 5, so its
    // ends lie on them.
    cairo_move_to(cr, CX - 7, CY);
    cairo_curve_to(cr, CX - 3, CY - 4, CX + 3, CY - 4, CX + 7, CY);
    Stroke(cr, frame, 3);
}

// A scarf takes the place of both hair layers and the ears. ScarfBack comes after Shoulders to
// cover the neck, whereas loose hair comes before them to fall behind.
void Person(cairo_t* cr, const Look& k, bool woman) {
    const double rx = 50 * k.faceWidth;
    const bool scarf = k.hat == Hat::Hijab || k.hat == Hat::Ghutra;
    Background(cr, Hex(k.background));
    if (!scarf) LongHairBack(cr, k, rx);
    Shoulders(cr, k);
    if (scarf) ScarfBack(cr, k, rx);
    Head(cr, k, rx, !scarf);
    if (!scarf) HairFront(cr, k, rx);
    Beards(cr, k, rx);
    Features(cr, k, woman);
    if (scarf) ScarfFront(cr, k, rx);
    Spectacles(cr, k);
    Hats(cr, k, rx);
}

// A friendly robot head: the picture shown for a robot whose own picture is missing.
void Robot(cairo_t* cr) {
    Background(cr, Hex(0x5fb8c9));
    const Rgb metal = Hex(0xdfe6ee), edge = Hex(0x8795a6), glow = Hex(0x3ee0ff);
    // The antenna goes first, so its foot, with the round cap, disappears under the head that
    // starts at y 56.
    cairo_move_to(cr, CX, 56);
    cairo_line_to(cr, CX, 30);
    Stroke(cr, edge, 6);
    FillCircle(cr, CX, 26, 11, Hex(0xff6b6b));
    FillCircle(cr, CX - 3, 22, 3.5, Hex(0xffffff), 0.7);
    Ellipse(cr, CX, 292, 118, 88);
    Fill(cr, Hex(0x46607a));
    // The neck and the side pieces run under the head by 12 and 10, so no gap shows between them.
    cairo_rectangle(cr, CX - 22, 180, 44, 36);
    Fill(cr, edge);
    for (int side : {-1, 1}) {
        RoundedRect(cr, CX + side * 78 - 12, 100, 24, 50, 8);
        Fill(cr, edge);
    }
    RoundedRect(cr, CX - 76, 56, 152, 136, 36);
    // Preserved so that the same outline can be stroked as the edge.
    FillVertical(cr, 56, 192, Hex(0xf7f9ff), Shade(metal, 0.85), true);
    Stroke(cr, edge, 3);
    RoundedRect(cr, CX - 58, 76, 116, 94, 24);
    Fill(cr, Hex(0x1d2b3a));
    for (int side : {-1, 1}) {
        FillCircle(cr, CX + side * 26, 112, 17, glow, 0.25);
        FillCircle(cr, CX + side * 26, 112, 12, glow);
        FillCircle(cr, CX + side * 26 + 4, 108, 4, Hex(0xffffff));
    }
    cairo_move_to(cr, CX - 24, 142);
    cairo_curve_to(cr, CX - 10, 156, CX + 10, 156, CX + 24, 142);
    Stroke(cr, glow, 5);
    for (int side : {-1, 1}) FillCircle(cr, CX + side * 44, 146, 6, Hex(0xff8fa3), 0.6);
}

} // namespace

// Returns false if any picture could not be written, but still tries them all.
bool DrawPortraits(const std::string& outDir) {
    bool ok = true;
    // Each call makes its own canvas and releases it on return. Background covers the whole
    // square, so no transparent area reaches the JPEG. The number is padded: MR with 1 gives
    // /Robot/MR001.jpg, well within the 32 bytes.
    auto write = [&](const Look& k, bool woman, const char* prefix, int n) {
        Canvas c(kPortraitSize, kPortraitSize);
        Person(c.cr, k, woman);
        char name[32];
        std::snprintf(name, sizeof name, "/Robot/%s%03d.jpg", prefix, n);
        // The write stands before ok: the other way round, one failure would skip the remaining
        // writes.
        ok = WriteJpeg(c, outDir + name, 90) && ok;
    };
    for (int i = 0; i < kMenPictures; ++i) write(kMen[i], false, "MR", i + 1);
    for (int i = 0; i < kWomenPictures; ++i) write(kWomen[i], true, "WR", i + 1);
    Canvas c(kPortraitSize, kPortraitSize);
    Robot(c.cr);
    return WritePng(c, outDir + "/Auto.png") && ok;
}

} // namespace kerno::art
