/*
 * Paints the message faces, the sprite that goes with each and two end-of-game sprites, every
 * picture on a fresh canvas that is then written as a PNG. DrawEmoji walks a table of painter
 * functions and passes the same number on to Particle, so the order of that table ties a face to
 * its file name and to its sprite. A face painter begins with the disc and lays eyes, brows and
 * mouth over it, placed as offsets from the centre C. As y grows downwards, C - 16 lies above the
 * middle and C + 32 below it.
 */
#include "Emoji.h"

#include "ImageFile.h"
#include "Suits.h"

#include <cmath>

namespace kerno::art {

namespace {

// Centre and radius of a face: with a canvas of 160 the centre is 80, which leaves 10 pixels
// around the disc for its outline and shadow.
constexpr double C = kEmojiSize / 2.0, R = 70;
constexpr Rgb kInk = Hex(0x4a2a00), kMouth = Hex(0x8a1f2a), kWhite = Hex(0xffffff), kTear = Hex(0x4fb3ff);
constexpr Rgb kHeart = Hex(0xf0304a);

// The shadow is 1 wider than the disc and 3 lower, so it reaches down to 80 + 3 + 71 = 154 and
// still fits the canvas. It must come first, as the disc covers all but its lower rim.
void FaceDisc(cairo_t* cr, Rgb top, Rgb bottom) {
    FillCircle(cr, C, C + 3, R + 1, Hex(0x000000), 0.25);
    cairo_new_sub_path(cr);
    cairo_arc(cr, C, C, R, 0, 2 * M_PI);
    FillRadial(cr, C - 22, C - 28, 8, C, C, R * 1.05, top, bottom, true);
    Stroke(cr, Shade(bottom, 0.75), 2.5);
    Ellipse(cr, C - 20, C - 40, 22, 11);
    Fill(cr, kWhite, 0.3);
}
void YellowFace(cairo_t* cr) {
    FaceDisc(cr, Hex(0xffe98a), Hex(0xf5b000));
}

// The highlight is tied to ry, so it stays in the upper part of the eye when the eye is flattened:
// 4.8 above the centre for the default 12, and 3.6 for the angry 9.
void OpenEye(cairo_t* cr, double x, double y, double ry = 12) {
    Ellipse(cr, x, y, 8, ry);
    Fill(cr, kInk);
    FillCircle(cr, x + 2.5, y - ry * 0.4, 3, kWhite);
}

// Both control points lie above the ends, which arches the line upwards. Its top is at y - 5, a
// quarter of the way from the control points' height back to the ends.
void HappyEye(cairo_t* cr, double x, double y) {
    cairo_move_to(cr, x - 11, y + 4);
    cairo_curve_to(cr, x - 6, y - 8, x + 6, y - 8, x + 11, y + 4);
    Stroke(cr, kInk, 5);
}

// The counterpart of HappyEye: the control points lie below the ends, so the lid sags to y + 4.75.
void ClosedEye(cairo_t* cr, double x, double y) {
    cairo_move_to(cr, x - 11, y - 2);
    cairo_curve_to(cr, x - 6, y + 7, x + 6, y + 7, x + 11, y - 2);
    Stroke(cr, kInk, 4.5);
}

void Brow(cairo_t* cr, double x0, double y0, double x1, double y1, double width = 5) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    Stroke(cr, kInk, width);
}

// A wide open smile with teeth on top and a tongue below.
void BigSmile(cairo_t* cr, double top, double depth) {
    cairo_move_to(cr, C - 40, top);
    cairo_curve_to(cr, C - 36, top + depth, C + 36, top + depth, C + 40, top);
    cairo_close_path(cr);
    cairo_save(cr);
    // Keeps the path while clipping, because the fill on the next line still needs it. Tongue and
    // teeth can then be plain shapes that the clip trims to the mouth.
    cairo_clip_preserve(cr);
    Fill(cr, kMouth);
    // With depth 46 the tongue spans from 25 to 53 below the top, and the clip cuts it at the lip,
    // 34.5 down.
    Ellipse(cr, C, top + depth * 0.85, 22, 14);
    Fill(cr, Hex(0xff6f7d));
    cairo_rectangle(cr, C - 42, top - 2, 84, 11);
    Fill(cr, kWhite);
    cairo_restore(cr);
    // The outline is built again after the clip is lifted, since inside the clip the outer half of
    // its width would be lost.
    cairo_move_to(cr, C - 40, top);
    cairo_curve_to(cr, C - 36, top + depth, C + 36, top + depth, C + 40, top);
    cairo_close_path(cr);
    Stroke(cr, kInk, 3);
}

// The middle of the line moves by three quarters of bend. A positive bend gives a smile and a
// negative one a frown, such as -16 for Angry, which lifts the middle by 12.
void Smile(cairo_t* cr, double y, double halfWidth, double bend) {
    cairo_move_to(cr, C - halfWidth, y);
    cairo_curve_to(cr, C - halfWidth / 2, y + bend, C + halfWidth / 2, y + bend, C + halfWidth, y);
    Stroke(cr, kInk, 5);
}

// The drop runs from its tip at y - s to y + 1.1 s and is 1.4 s wide, so s = 11 gives about 23 by
// 15 pixels.
void Teardrop(cairo_t* cr, double x, double y, double s, Rgb c) {
    cairo_move_to(cr, x, y - s);
    cairo_curve_to(cr, x + s * 0.2, y - s * 0.4, x + s * 0.7, y + s * 0.05, x + s * 0.7, y + s * 0.4);
    // Going from 0 to pi with y downwards traces the lower half from right to left, which joins
    // the end of the right flank to the start of the left one.
    cairo_arc(cr, x, y + s * 0.4, s * 0.7, 0, M_PI);
    cairo_curve_to(cr, x - s * 0.7, y + s * 0.05, x - s * 0.2, y - s * 0.4, x, y - s);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill_preserve(cr);
    Stroke(cr, Shade(c, 0.7), 1.5);
    Ellipse(cr, x - s * 0.25, y + s * 0.2, s * 0.15, s * 0.25);
    Fill(cr, kWhite, 0.7);
}

// Borrows the outline of the card suit 'C', so a change to that suit's path also changes these
// hearts.
void Heart(cairo_t* cr, double x, double y, double s, Rgb c) {
    SuitPath(cr, 'C', x, y, s);
    SetColor(cr, c);
    cairo_fill_preserve(cr);
    Stroke(cr, Shade(c, 0.7), 1.5);
    Ellipse(cr, x - s * 0.2, y - s * 0.15, s * 0.1, s * 0.07);
    Fill(cr, kWhite, 0.7);
}

void Laughing(cairo_t* cr) {
    YellowFace(cr);
    HappyEye(cr, C - 25, C - 16);
    HappyEye(cr, C + 25, C - 16);
    BigSmile(cr, C + 8, 46);
    Teardrop(cr, C - 46, C - 2, 11, kTear);
    Teardrop(cr, C + 46, C - 2, 11, kTear);
}

void InLove(cairo_t* cr) {
    YellowFace(cr);
    Heart(cr, C - 26, C - 16, 30, kHeart);
    Heart(cr, C + 26, C - 16, 30, kHeart);
    BigSmile(cr, C + 14, 36);
}

void Kiss(cairo_t* cr) {
    YellowFace(cr);
    OpenEye(cr, C - 24, C - 16);
    ClosedEye(cr, C + 24, C - 16);
    Brow(cr, C + 12, C - 36, C + 34, C - 32, 4);
    // Puckered lips.
    cairo_move_to(cr, C - 2, C + 18);
    cairo_curve_to(cr, C + 14, C + 18, C + 14, C + 30, C + 2, C + 30);
    cairo_curve_to(cr, C + 16, C + 30, C + 16, C + 44, C - 2, C + 44);
    Stroke(cr, kInk, 5);
    Heart(cr, C + 40, C + 30, 24, kHeart);
    for (int side : {-1, 1}) FillCircle(cr, C + side * 42, C + 10, 9, Hex(0xff7f7f), 0.35);
}

void Angry(cairo_t* cr) {
    FaceDisc(cr, Hex(0xffa36b), Hex(0xe0321f));
    // The inner ends of the brows are 12 lower than the outer ones, which makes the frown. Crying
    // and Surprised use the opposite slope.
    Brow(cr, C - 40, C - 36, C - 12, C - 24, 6);
    Brow(cr, C + 40, C - 36, C + 12, C - 24, 6);
    OpenEye(cr, C - 24, C - 12, 9);
    OpenEye(cr, C + 24, C - 12, 9);
    Smile(cr, C + 36, 26, -16);
}

void Crying(cairo_t* cr) {
    YellowFace(cr);
    Brow(cr, C - 38, C - 26, C - 14, C - 36, 4.5);
    Brow(cr, C + 38, C - 26, C + 14, C - 36, 4.5);
    ClosedEye(cr, C - 25, C - 16);
    ClosedEye(cr, C + 25, C - 16);
    // Open, wailing mouth.
    cairo_move_to(cr, C - 26, C + 40);
    cairo_curve_to(cr, C - 22, C + 14, C + 22, C + 14, C + 26, C + 40);
    cairo_close_path(cr);
    SetColor(cr, kMouth);
    cairo_fill_preserve(cr);
    Stroke(cr, kInk, 3);
    for (int side : {-1, 1}) {
        // The streams end at (±40, 60) from the centre, a distance of 72, so they run just over
        // the edge of the disc.
        cairo_move_to(cr, C + side * 26, C - 8);
        cairo_curve_to(cr, C + side * 30, C + 20, C + side * 34, C + 40, C + side * 40, C + 60);
        Stroke(cr, kTear, 9, 0.85);
    }
}

void Surprised(cairo_t* cr) {
    YellowFace(cr);
    Brow(cr, C - 38, C - 44, C - 14, C - 48, 4.5);
    Brow(cr, C + 38, C - 44, C + 14, C - 48, 4.5);
    for (int side : {-1, 1}) {
        Ellipse(cr, C + side * 25, C - 16, 13, 16);
        Fill(cr, kWhite);
        Ellipse(cr, C + side * 25, C - 16, 13, 16);
        Stroke(cr, kInk, 2.5);
        // The highlights below are shifted to the same side in both eyes instead of being
        // mirrored, so the light seems to come from one direction.
        FillCircle(cr, C + side * 25, C - 14, 7, kInk);
        FillCircle(cr, C + side * 25 + 2.5, C - 17, 2.5, kWhite);
    }
    Ellipse(cr, C, C + 32, 13, 17);
    SetColor(cr, kMouth);
    cairo_fill_preserve(cr);
    Stroke(cr, kInk, 3);
}

void Cool(cairo_t* cr) {
    YellowFace(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, C + side * 8, C - 26);
        cairo_line_to(cr, C + side * 48, C - 26);
        cairo_curve_to(cr, C + side * 48, C + 4, C + side * 36, C + 6, C + side * 26, C + 4);
        cairo_curve_to(cr, C + side * 14, C + 2, C + side * 8, C - 10, C + side * 8, C - 26);
        cairo_close_path(cr);
        Fill(cr, Hex(0x1c1c24));
        cairo_move_to(cr, C + side * 16, C - 20);
        cairo_line_to(cr, C + side * 30, C - 20);
        Stroke(cr, kWhite, 3, 0.5);
    }
    // Here Brow serves as the bar of the glasses: it runs along the top edge of both lenses and
    // bridges the gap of 16 between them.
    Brow(cr, C - 50, C - 26, C + 50, C - 26, 5);
    cairo_move_to(cr, C - 22, C + 32);
    cairo_curve_to(cr, C - 6, C + 40, C + 14, C + 38, C + 28, C + 24);
    Stroke(cr, kInk, 5);
}

void Playful(cairo_t* cr) {
    YellowFace(cr);
    OpenEye(cr, C - 24, C - 16);
    HappyEye(cr, C + 24, C - 14);
    Ellipse(cr, C + 4, C + 38, 14, 16);
    Fill(cr, Hex(0xff6f7d));
    cairo_move_to(cr, C + 4, C + 28);
    cairo_line_to(cr, C + 4, C + 46);
    Stroke(cr, Hex(0xd94a5a), 2);
    // The mouth line comes after the tongue so that it stays visible across it.
    Smile(cr, C + 26, 34, 10);
}

void Sleepy(cairo_t* cr) {
    YellowFace(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, C + side * 36, C - 12);
        cairo_curve_to(cr, C + side * 30, C - 6, C + side * 20, C - 6, C + side * 14, C - 12);
        Stroke(cr, kInk, 4.5);
    }
    Ellipse(cr, C, C + 32, 9, 7);
    SetColor(cr, kMouth);
    cairo_fill_preserve(cr);
    Stroke(cr, kInk, 2.5);
    Teardrop(cr, C - 30, C + 16, 8, Hex(0x9fd8ff));
    for (int i = 0; i < 3; ++i) {
        // The letters grow as they rise to the right, with sizes 18, 23 and 28.
        const double s = 18 + i * 5;
        TextPath(cr, "Z", C + 28 + i * 13, C - 26 - i * 15, s, true);
        SetColor(cr, Hex(0x2e6fd8));
        cairo_set_line_width(cr, 3);
        // Stroking before filling lets the white cover the inner half of the line, so the letter
        // keeps its full shape with 1.5 of blue around it.
        cairo_stroke_preserve(cr);
        Fill(cr, kWhite);
    }
}

// Particle sprites, drawn in a 64 × 64 square.
void Sparkle(cairo_t* cr, Rgb c, int points, double inner) {
    const double m = kParticleSize / 2.0;
    cairo_pattern_t* g = cairo_pattern_create_radial(m, m, 0, m, m, m);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the pattern as its source, so this one has to be
    // released here.
    cairo_pattern_destroy(g);
    StarPath(cr, m, m, 28, inner, points);
    SetColor(cr, Shade(c, 1.3));
    cairo_fill_preserve(cr);
    Stroke(cr, c, 1.5);
}

void Confetti(cairo_t* cr) {
    const Rgb colours[] = {Hex(0xff4d6d), Hex(0x4dabf7), Hex(0xffd43b), Hex(0x69db7c)};
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        // Two columns and two rows, 24 apart: i = 3 lands at (44, 44). Moving before turning makes
        // each strip spin about its own middle.
        cairo_translate(cr, 20 + (i % 2) * 24, 20 + (i / 2) * 24);
        cairo_rotate(cr, 0.5 + i * 0.9);
        RoundedRect(cr, -10, -4, 20, 8, 2);
        Fill(cr, colours[i]);
        cairo_restore(cr);
    }
}

// Takes the emoji's number counted from 1, as DrawEmoji passes it. The default branch serves
// number 9, and it would catch a number added without a case of its own.
void Particle(cairo_t* cr, int n) {
    const double m = kParticleSize / 2.0;
    switch (n) {
    case 1:
        return Sparkle(cr, Hex(0xffc94d), 5, 11);
    case 2:
        return Heart(cr, m, m, 52, kHeart);
    case 3:
        return Heart(cr, m, m, 46, Hex(0xff7fb0));
    case 4:
        Sparkle(cr, Hex(0xff5a36), 8, 12);
        return;
    case 5:
        return Teardrop(cr, m, m - 4, 22, kTear);
    case 6:
        return Sparkle(cr, Hex(0xfff3b0), 4, 6);
    case 7:
        return Sparkle(cr, Hex(0x8fd8ff), 4, 7);
    case 8:
        return Confetti(cr);
    default:
        TextPath(cr, "Z", m, m, 46, true);
        SetColor(cr, Hex(0x2e6fd8));
        cairo_set_line_width(cr, 4);
        cairo_stroke_preserve(cr);
        Fill(cr, kWhite);
    }
}

// End-of-game effects: a gold coin with a star for a win, a small rain cloud for a loss.
void WinCoin(cairo_t* cr) {
    const double m = kParticleSize / 2.0;
    cairo_new_sub_path(cr);
    cairo_arc(cr, m, m, 28, 0, 2 * M_PI);
    FillRadial(cr, m - 8, m - 10, 3, m, m, 30, Hex(0xfff1a8), Hex(0xd99a00), true);
    Stroke(cr, Hex(0xa86f00), 2.5);
    StarPath(cr, m, m + 1, 16, 6.5, 5);
    Fill(cr, Hex(0xfff7d1));
}

// The rain is stroked first, so that the cloud hides the upper ends of the drops.
void LoseCloud(cairo_t* cr) {
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 20 + i * 12, 42);
        cairo_line_to(cr, 16 + i * 12, 56);
    }
    Stroke(cr, kTear, 3.5);
    const double lobes[][3] = {{20, 32, 11}, {32, 24, 14}, {45, 31, 11}, {32, 36, 12}};
    // The four circles form one path and run in the same direction, so cairo's default winding
    // rule fills them as one shape without holes. The gradient from 10 to 48 matches the top of
    // the highest circle and the bottom of the lowest.
    for (const auto& l : lobes) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, l[0], l[1], l[2], 0, 2 * M_PI);
    }
    FillVertical(cr, 10, 48, Hex(0xc9d1dc), Hex(0x7d8796));
}

} // namespace

bool DrawEmoji(const std::string& outDir) {
    // The order is the emoji number, so inserting a face renumbers those after it. If kEmojiCount
    // grows, a painter has to be added here too, or the loop would call a null pointer.
    void (*faces[kEmojiCount])(cairo_t*) = {Laughing,  InLove, Kiss,    Angry, Crying,
                                            Surprised, Cool,   Playful, Sleepy};
    bool ok = true;
    for (int i = 0; i < kEmojiCount; ++i) {
        const std::string n = std::to_string(i + 1);
        Canvas face(kEmojiSize, kEmojiSize);
        faces[i](face.cr);
        // The write stands before ok in the expression, so a failed picture makes the result false
        // without stopping the ones after it.
        ok = WritePng(face, outDir + "/emoji/Emoji" + n + ".png") && ok;
        Canvas particle(kParticleSize, kParticleSize);
        Particle(particle.cr, i + 1);
        ok = WritePng(particle, outDir + "/particles/Particle" + n + ".png") && ok;
    }
    void (*endings[])(cairo_t*) = {WinCoin, LoseCloud};
    const char* names[] = {"Win", "Lose"};
    for (int i = 0; i < 2; ++i) {
        Canvas particle(kParticleSize, kParticleSize);
        endings[i](particle.cr);
        ok = WritePng(particle, outDir + "/particles/" + names[i] + ".png") && ok;
    }
    return ok;
}

} // namespace kerno::art
