/*
 * Draws round flag badges and one robot badge and writes them as PNG files. Catalogue maps a code
 * to a painter that works in a unit square and knows nothing of pixels. Badge scales that square
 * to a clipped disc and adds shadow, sheen and rim, so these stay the same on every badge.
 * DrawFlags runs the whole catalogue through Badge, and the code becomes the file name. Painters
 * lay shapes over one another from back to front, mostly stripes first and then triangles, discs
 * and stars.
 */
#include "Flags.h"

#include "ImageFile.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>

namespace kerno::art {

namespace {

// Flags are drawn in a unit square (0 … 1 both ways), adapted to the round badge as flag icons are.
using Draw = std::function<void(cairo_t*)>;

// Shared by the painters wherever a flag has no shade of its own listed, so changing one of these
// alters many badges at once.
constexpr Rgb W = Hex(0xffffff), K = Hex(0x111111);
constexpr Rgb Red = Hex(0xce1126), Green = Hex(0x007a3d), Gold = Hex(0xfcd116);

// Lengths are fractions of the badge, so a full field is 0, 0, 1, 1.
void Rect(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    cairo_rectangle(cr, x, y, w, h);
    Fill(cr, c);
}

// Without weights the stripes are equal; with them, each gets its share of the sum. The weights 2,
// 1, 1 give spans of 0.5, 0.25 and 0.25. If weights are given there must be at least as many as
// colours, since both lists are read by the same index.
void Stripes(cairo_t* cr, bool horizontal, std::initializer_list<Rgb> colours,
             std::initializer_list<double> weights = {}) {
    double total = 0;
    for (size_t i = 0; i < colours.size(); ++i) total += weights.size() ? weights.begin()[i] : 1;
    double at = 0;
    for (size_t i = 0; i < colours.size(); ++i) {
        const double span = (weights.size() ? weights.begin()[i] : 1) / total;
        // A hair of overlap hides seams between stripes.
        if (horizontal)
            Rect(cr, 0, at, 1, span + 0.002, colours.begin()[i]);
        else
            Rect(cr, at, 0, span + 0.002, 1, colours.begin()[i]);
        // Advances by the true span without the overlap, so the extra 0.002 is painted over by the
        // next stripe and does not add up.
        at += span;
    }
}
// Stripes stacked from top to bottom, in the order of the list.
void H(cairo_t* cr, std::initializer_list<Rgb> c, std::initializer_list<double> w = {}) {
    Stripes(cr, true, c, w);
}
// Stripes side by side, from the left edge to the right, in the order of the list.
void V(cairo_t* cr, std::initializer_list<Rgb> c, std::initializer_list<double> w = {}) {
    Stripes(cr, false, c, w);
}

// Joins the points in the order given and closes the shape back to the first, so the start must
// not be repeated at the end of the list.
void Poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, Rgb c) {
    bool first = true;
    for (auto [x, y] : pts) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
    Fill(cr, c);
}

// A triangle over the full left edge whose tip lies at half height, depth to the right. Call it
// after the stripes that it has to cover.
void Hoist(cairo_t* cr, double depth, Rgb c) {
    Poly(cr, {{0, 0}, {depth, 0.5}, {0, 1}}, c);
}

void Star(cairo_t* cr, double x, double y, double r, Rgb c, int points = 5, double turn = 0) {
    // For five points an inner radius of 0.382 of the outer one puts opposite edges on one
    // straight line, as in a pentagram. Other stars use half the radius: r = 0.13 with 16 points
    // has its inner corners at 0.065.
    StarPath(cr, x, y, r, r * (points == 5 ? 0.382 : 0.5), points, turn);
    Fill(cr, c);
}

void Disc(cairo_t* cr, double x, double y, double r, Rgb c) {
    FillCircle(cr, x, y, r, c);
}

// A crescent: the disc (x, y, r) less a disc of radius `inner` moved by (dx, dy).
void Crescent(cairo_t* cr, double x, double y, double r, double dx, double dy, double inner, Rgb c) {
    // The save is needed because both the clip and the fill rule are changed here, and later
    // shapes rely on neither.
    cairo_save(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    // Limits painting to the first disc. The second one may stick out of it, and under the
    // even-odd rule that part would otherwise be filled as well.
    cairo_clip(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + dx, y + dy, inner, 0, 2 * M_PI);
    // A point inside both discs is counted twice and stays empty, while one inside the first disc
    // alone is filled. For the TR crescent the first disc starts at x = 0.17 and the second at
    // 0.28, so the sickle is 0.11 thick on the left and opens to the right.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Fill(cr, c);
    cairo_restore(cr);
}

// The two bars run the full height and width and cross at (x, y), so the arms are of unequal
// length unless that is the centre.
void Cross(cairo_t* cr, double x, double y, double width, Rgb c) {
    Rect(cr, x - width / 2, 0, width, 1, c);
    Rect(cr, 0, y - width / 2, 1, width, c);
}

// Serrated edge between a white hoist and the field (Bahrain, Qatar).
void Serrated(cairo_t* cr, Rgb field, int teeth, double base, double depth) {
    Rect(cr, 0, 0, 1, 1, field);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, base, 0);
    for (int i = 0; i < teeth; ++i) {
        cairo_line_to(cr, base + depth, (i + 0.5) / teeth);
        cairo_line_to(cr, base, (i + 1.0) / teeth);
    }
    // Closes the shape along the left edge, so that the area behind the teeth is filled too.
    cairo_line_to(cr, 0, 1);
    cairo_close_path(cr);
    Fill(cr, W);
}

// Five layers, each narrower than the white or blue one it lies on: blue field, white and red
// diagonals, then the white and red upright cross. The upright cross must follow the diagonals, as
// it covers their meeting point.
void UnionJack(cairo_t* cr) {
    const Rgb blue = Hex(0x012169), red = Hex(0xc8102e);
    Rect(cr, 0, 0, 1, 1, blue);
    // Flat ends keep the diagonals from being extended past their end points. The round setting is
    // put back at the end of the function for later strokes.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 1, 1);
    cairo_move_to(cr, 1, 0);
    cairo_line_to(cr, 0, 1);
    Stroke(cr, W, 0.2);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 1, 1);
    cairo_move_to(cr, 1, 0);
    cairo_line_to(cr, 0, 1);
    Stroke(cr, red, 0.07);
    Cross(cr, 0.5, 0.5, 0.3, W);
    Cross(cr, 0.5, 0.5, 0.18, red);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

// The crossing sits at x = 0.38, left of the middle. A negative red value in inner marks that
// there is no second cross, which is why the default could never be mistaken for a real colour.
void Nordic(cairo_t* cr, Rgb field, Rgb cross, double width, Rgb inner = {-1, 0, 0}, double innerWidth = 0) {
    Rect(cr, 0, 0, 1, 1, field);
    Cross(cr, 0.38, 0.5, width, cross);
    if (inner.r >= 0) Cross(cr, 0.38, 0.5, innerWidth, inner);
}

void UsStars(cairo_t* cr) {
    const Rgb red = Hex(0xb22234), blue = Hex(0x3c3b6e);
    // Thirteen stripes beginning and ending with red, as even numbers are red. The blue field then
    // covers the upper seven on the left half.
    for (int i = 0; i < 13; ++i) Rect(cr, 0, i / 13.0, 1, 1 / 13.0 + 0.002, i % 2 ? W : red);
    Rect(cr, 0, 0, 0.5, 7 / 13.0, blue);
    // Rows of 5 and 4 stars alternate, 23 in total, which stay readable at this size. The rows of
    // 4 are shifted by half a step, 0.0475, so that their stars stand in the gaps of the rows
    // above and below.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < (r % 2 ? 4 : 5); ++c)
            Star(cr, 0.06 + c * 0.095 + (r % 2 ? 0.0475 : 0), 0.06 + r * 0.105, 0.03, W);
}

// Here s is the distance from (x, y) to the top point, and the stem ends 0.62 s below it.
void MapleLeaf(cairo_t* cr, double x, double y, double s, Rgb c) {
    // Half the leaf's outline, from the top point down to the stem; the other half is its mirror.
    static const double half[][2] = {{0, -1},       {0.12, -0.78}, {0.3, -0.86}, {0.24, -0.42}, {0.46, -0.64},
                                     {0.52, -0.52}, {0.8, -0.58},  {0.7, -0.36}, {0.86, -0.26}, {0.5, 0.04},
                                     {0.56, 0.2},   {0.06, 0.13},  {0.07, 0.62}};
    const int n = sizeof half / sizeof half[0];
    cairo_move_to(cr, x, y - s);
    // Goes down the right side and then back up the left one, so the outline never crosses itself.
    // The top point lies on the axis and is used once, which makes 1 + 12 + 12 = 25 corners. At
    // centre 0.5 with s = 0.24 the second point gives x = 0.529 and 0.471, both at y = 0.313.
    for (int i = 1; i < n; ++i) cairo_line_to(cr, x + half[i][0] * s, y + half[i][1] * s);
    for (int i = n - 1; i >= 1; --i) cairo_line_to(cr, x - half[i][0] * s, y + half[i][1] * s);
    cairo_close_path(cr);
    Fill(cr, c);
}

// A plain emblem: a gold shield on a disc, where a flag's arms are too fine for a badge.
void Emblem(cairo_t* cr, double x, double y, double r, Rgb ring, Rgb body) {
    Disc(cr, x, y, r, ring);
    cairo_move_to(cr, x - r * 0.55, y - r * 0.5);
    cairo_line_to(cr, x + r * 0.55, y - r * 0.5);
    cairo_line_to(cr, x + r * 0.55, y + r * 0.05);
    cairo_curve_to(cr, x + r * 0.5, y + r * 0.45, x + r * 0.15, y + r * 0.6, x, y + r * 0.75);
    cairo_curve_to(cr, x - r * 0.15, y + r * 0.6, x - r * 0.5, y + r * 0.45, x - r * 0.55, y + r * 0.05);
    cairo_close_path(cr);
    Fill(cr, body);
}

void Checker(cairo_t* cr, double x, double y, double size, Rgb red) {
    // The red and white checked shield.
    Emblem(cr, x, y, size * 0.75, W, W);
    const double cell = size / 4;
    cairo_save(cr);
    // Squares are size / 4 wide, so five rows are taller than the shield. At size 0.2 the clip
    // ends after 0.22, which leaves a strip of 0.02 from the fifth row.
    cairo_rectangle(cr, x - size / 2, y - size / 2, size, size * 1.1);
    cairo_clip(cr);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            if ((r + c) % 2 == 0) Rect(cr, x - size / 2 + c * cell, y - size / 2 + r * cell, cell, cell, red);
    cairo_restore(cr);
}

// The curved border comes from layering: a blue disc, a red upper half, then a red and a blue disc
// of half the radius on the dividing line. Each small disc pushes its colour across the line, so
// they have to come last.
void Taegeuk(cairo_t* cr) {
    const Rgb red = Hex(0xcd2e3a), blue = Hex(0x0047a0);
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, 0.59);
    Disc(cr, 0, 0, 0.2, blue);
    cairo_new_sub_path(cr);
    // With y downwards, the arc from pi to 2 pi is the upper half. Filling closes it with a
    // straight line through the centre.
    cairo_arc(cr, 0, 0, 0.2, M_PI, 2 * M_PI);
    Fill(cr, red);
    Disc(cr, -0.1, 0, 0.1, red);
    Disc(cr, 0.1, 0, 0.1, blue);
    cairo_restore(cr);
    // Trigram bars in the four corners.
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 0.5, 0.5);
        // Turns the x axis towards a corner, 45° first and then 90° further each time, so one set
        // of bars serves for the four corners. The bars start at 0.3, 0.35 and 0.4 from the centre
        // and end at 0.43, inside the round edge at 0.5.
        cairo_rotate(cr, M_PI / 4 + i * M_PI / 2);
        for (int b = 0; b < 3; ++b) Rect(cr, 0.3 + b * 0.05, -0.08, 0.03, 0.16, K);
        cairo_restore(cr);
    }
}

void Eagle(cairo_t* cr, double x, double y, double s, Rgb c) {
    // Wings spread, body and head: enough to read as the eagle at badge size.
    Poly(cr,
         {{x, y - s * 0.2},
          {x - s, y - s * 0.6},
          {x - s * 0.8, y + s * 0.1},
          {x - s * 0.3, y + s * 0.4},
          {x, y + s},
          {x + s * 0.3, y + s * 0.4},
          {x + s * 0.8, y + s * 0.1},
          {x + s, y - s * 0.6}},
         c);
    // The head is a separate disc above the notch between the wings.
    Disc(cr, x, y - s * 0.45, s * 0.22, c);
}

void Script(cairo_t* cr, double x, double y, double w, Rgb c, double lineWidth) {
    // Calligraphy suggested by flowing strokes.
    cairo_move_to(cr, x - w / 2, y);
    // Five waves, each w / 5 long, are chained into one line, as a curve begins where the previous
    // one ended.
    for (int i = 0; i < 5; ++i) {
        const double x0 = x - w / 2 + i * w / 5;
        cairo_curve_to(cr, x0 + w * 0.05, y - w * 0.18, x0 + w * 0.12, y + w * 0.08, x0 + w / 5,
                       y - w * 0.02);
    }
    // Four upright strokes, 0.24 w apart, join the same path, so one Stroke call paints the waves
    // and uprights with equal width.
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, x - w * 0.38 + i * w * 0.24, y - w * 0.05);
        cairo_line_to(cr, x - w * 0.38 + i * w * 0.24, y - w * 0.26);
    }
    Stroke(cr, c, lineWidth);
}

// The map is built on the first call and lives until the program ends, so the reference stays
// valid for callers. Codes must be unique, because a map keeps one entry per key and a second
// painter under the same code would be lost without notice. The grouping below is for readers;
// iteration follows the sorted codes.
const std::map<std::string, Draw>& Catalogue() {
    static const std::map<std::string, Draw> flags = {
        // Arab world
        {"DZ",
         [](cairo_t* c) {
             V(c, {Hex(0x006233), W});
             // The crescent and star are centred near x = 0.5 so that they lie across the border
             // between the two stripes.
             Crescent(c, 0.5, 0.5, 0.26, 0.07, 0, 0.21, Red);
             Star(c, 0.6, 0.5, 0.11, Red, 5, -18);
         }},
        {"BH", [](cairo_t* c) { Serrated(c, Hex(0xce1126), 5, 0.28, 0.16); }},
        {"KM",
         [](cairo_t* c) {
             H(c, {Hex(0xffc61e), W, Red, Hex(0x3a75c4)});
             Hoist(c, 0.5, Hex(0x3d8e33));
             Crescent(c, 0.17, 0.5, 0.15, 0.05, 0, 0.13, W);
             // Four small stars in a column at y = 0.38, 0.46, 0.54 and 0.62, which is even about
             // the middle.
             for (int i = 0; i < 4; ++i) Star(c, 0.23, 0.38 + i * 0.08, 0.025, W);
         }},
        {"DJ",
         [](cairo_t* c) {
             H(c, {Hex(0x6ab2e7), Hex(0x12ad2b)});
             Hoist(c, 0.58, W);
             Star(c, 0.2, 0.5, 0.1, Hex(0xd7141a));
         }},
        {"EG",
         [](cairo_t* c) {
             H(c, {Red, W, K});
             Eagle(c, 0.5, 0.46, 0.13, Hex(0xc09300));
         }},
        {"IQ",
         [](cairo_t* c) {
             H(c, {Red, W, K});
             Script(c, 0.5, 0.52, 0.5, Hex(0x007a3d), 0.035);
         }},
        {"JO",
         [](cairo_t* c) {
             H(c, {K, W, Green});
             Hoist(c, 0.55, Red);
             Star(c, 0.19, 0.5, 0.08, W, 7);
         }},
        {"KW",
         [](cairo_t* c) {
             H(c, {Green, W, Red});
             // A shape with a slanted top and bottom instead of a triangle: its right side spans
             // the middle stripe, from a third to two thirds of the height.
             Poly(c, {{0, 0}, {0.3, 1 / 3.0}, {0.3, 2 / 3.0}, {0, 1}}, K);
         }},
        {"LB",
         [](cairo_t* c) {
             H(c, {Hex(0xee161f), W, Hex(0xee161f)}, {1, 2, 1});
             // Three stacked triangles, each 0.1 lower and wider by 0.03 on both sides. The first
             // goes from x = 0.34 to 0.66 at its base and the last from 0.28 to 0.72. The trunk
             // follows below.
             for (int i = 0; i < 3; ++i)
                 Poly(c,
                      {{0.5, 0.3 + i * 0.1},
                       {0.66 - i * -0.03, 0.45 + i * 0.1},
                       {0.34 + i * -0.03, 0.45 + i * 0.1}},
                      Hex(0x00a651));
             Rect(c, 0.48, 0.62, 0.04, 0.08, Hex(0x00a651));
         }},
        {"LY",
         [](cairo_t* c) {
             H(c, {Hex(0xe70013), K, Hex(0x239e46)}, {1, 2, 1});
             Crescent(c, 0.47, 0.5, 0.16, 0.05, 0, 0.13, W);
             Star(c, 0.58, 0.5, 0.07, W, 5, -18);
         }},
        {"MR",
         [](cairo_t* c) {
             H(c, {Hex(0xd01c1f), Hex(0x00a95c), Hex(0xd01c1f)}, {1, 4, 1});
             // Shifting the second disc upwards instead of sideways makes the crescent open to the
             // top, with the star in the opening.
             Crescent(c, 0.5, 0.5, 0.24, 0, -0.08, 0.22, Gold);
             Star(c, 0.5, 0.36, 0.08, Gold);
         }},
        {"MA",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0xc1272d));
             // Only the outline of the star is wanted, so the path is built directly instead of
             // through Star, which fills it.
             StarPath(c, 0.5, 0.52, 0.28, 0.11, 5);
             SetColor(c, Hex(0x006233));
             cairo_set_line_width(c, 0.035);
             cairo_stroke(c);
         }},
        {"OM",
         [](cairo_t* c) {
             H(c, {W, Hex(0xdb161b), Hex(0x008000)});
             // Covers the left end of the stripes, so it has to be painted after them.
             Rect(c, 0, 0, 0.32, 1, Hex(0xdb161b));
             Disc(c, 0.16, 0.2, 0.07, W);
             Rect(c, 0.08, 0.19, 0.16, 0.025, W);
         }},
        {"PS",
         [](cairo_t* c) {
             H(c, {K, W, Hex(0x149954)});
             Hoist(c, 0.5, Hex(0xe4312b));
         }},
        {"QA", [](cairo_t* c) { Serrated(c, Hex(0x8d1b3d), 9, 0.3, 0.12); }},
        {"SA",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0x006c35));
             Script(c, 0.5, 0.42, 0.56, W, 0.03);
             // A long bar with a pointed end and a short upright across its left part. The tip is
             // at y = 0.675, the middle of the bar.
             Rect(c, 0.24, 0.66, 0.5, 0.03, W);
             Poly(c, {{0.74, 0.64}, {0.8, 0.675}, {0.74, 0.71}}, W);
             Rect(c, 0.26, 0.63, 0.025, 0.09, W);
         }},
        {"SO",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0x4189dd));
             Star(c, 0.5, 0.52, 0.26, W);
         }},
        {"SD",
         [](cairo_t* c) {
             H(c, {Hex(0xd21034), W, K});
             Hoist(c, 0.45, Green);
         }},
        {"SY",
         [](cairo_t* c) {
             H(c, {Green, W, K});
             for (int i = 0; i < 3; ++i) Star(c, 0.28 + i * 0.22, 0.5, 0.085, Red);
         }},
        {"TN",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0xe70013));
             Disc(c, 0.5, 0.5, 0.26, W);
             // The crescent is cut from the red disc inside the white one, so its opening lets the
             // white show, and the star can stand there in red.
             Crescent(c, 0.49, 0.5, 0.2, 0.05, 0, 0.16, Hex(0xe70013));
             Star(c, 0.55, 0.5, 0.1, Hex(0xe70013), 5, -18);
         }},
        {"AE",
         [](cairo_t* c) {
             H(c, {Hex(0x00732f), W, K});
             Rect(c, 0, 0, 0.3, 1, Red);
         }},
        {"YE",
         [](cairo_t* c) {
             H(c, {Red, W, K});
         }},
        // Europe
        {"FR",
         [](cairo_t* c) {
             V(c, {Hex(0x002395), W, Hex(0xed2939)});
         }},
        {"DE",
         [](cairo_t* c) {
             H(c, {K, Hex(0xdd0000), Hex(0xffce00)});
         }},
        {"GB", UnionJack},
        {"IT",
         [](cairo_t* c) {
             V(c, {Hex(0x009246), W, Hex(0xce2b37)});
         }},
        {"ES",
         [](cairo_t* c) {
             H(c, {Hex(0xaa151b), Hex(0xf1bf00), Hex(0xaa151b)}, {1, 2, 1});
             // The middle stripe has weight 2 of 4, so it spans 0.25 to 0.75 and holds the emblem
             // of radius 0.1 with room to spare.
             Emblem(c, 0.34, 0.5, 0.1, Hex(0xaa151b), Hex(0xf1bf00));
         }},
        {"PT",
         [](cairo_t* c) {
             V(c, {Hex(0x006600), Hex(0xff0000)}, {2, 3});
             // Centred on x = 0.4, which is where the two stripes with weights 2 and 3 meet.
             Emblem(c, 0.4, 0.5, 0.18, Hex(0xffe000), W);
             Disc(c, 0.4, 0.49, 0.06, Hex(0x003399));
         }},
        {"NL",
         [](cairo_t* c) {
             H(c, {Hex(0xae1c28), W, Hex(0x21468b)});
         }},
        {"BE",
         [](cairo_t* c) {
             V(c, {K, Hex(0xfae042), Hex(0xed2939)});
         }},
        {"CH",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0xda291c));
             // Two bars of equal length that stop 0.2 short of the edges. Cross is not used
             // because its arms run right across.
             Rect(c, 0.42, 0.2, 0.16, 0.6, W);
             Rect(c, 0.2, 0.42, 0.6, 0.16, W);
         }},
        {"AT",
         [](cairo_t* c) {
             H(c, {Hex(0xed2939), W, Hex(0xed2939)});
         }},
        {"SE", [](cairo_t* c) { Nordic(c, Hex(0x006aa7), Hex(0xfecc00), 0.16); }},
        {"NO", [](cairo_t* c) { Nordic(c, Hex(0xba0c2f), W, 0.24, Hex(0x00205b), 0.12); }},
        {"DK", [](cairo_t* c) { Nordic(c, Hex(0xc8102e), W, 0.14); }},
        {"FI", [](cairo_t* c) { Nordic(c, W, Hex(0x002f6c), 0.2); }},
        {"IE",
         [](cairo_t* c) {
             V(c, {Hex(0x169b62), W, Hex(0xff883e)});
         }},
        {"PL",
         [](cairo_t* c) {
             H(c, {W, Hex(0xdc143c)});
         }},
        {"GR",
         [](cairo_t* c) {
             // Nine stripes with even numbers in blue, so the first and the last are blue. The
             // corner square is 5/9 wide and therefore ends exactly on a stripe border.
             for (int i = 0; i < 9; ++i) Rect(c, 0, i / 9.0, 1, 1 / 9.0 + 0.002, i % 2 ? W : Hex(0x0d5eaf));
             Rect(c, 0, 0, 5 / 9.0, 5 / 9.0, Hex(0x0d5eaf));
             // The arms are one stripe wide and start at 2/9, the middle of the five-stripe
             // square.
             Rect(c, 2 / 9.0, 0, 1 / 9.0, 5 / 9.0, W);
             Rect(c, 0, 2 / 9.0, 5 / 9.0, 1 / 9.0, W);
         }},
        {"RU",
         [](cairo_t* c) {
             H(c, {W, Hex(0x0039a6), Hex(0xd52b1e)});
         }},
        {"UA",
         [](cairo_t* c) {
             H(c, {Hex(0x0057b7), Hex(0xffd700)});
         }},
        {"TR",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0xe30a17));
             Crescent(c, 0.42, 0.5, 0.25, 0.06, 0, 0.2, W);
             Star(c, 0.64, 0.5, 0.1, W, 5, -18);
         }},
        {"RO",
         [](cairo_t* c) {
             V(c, {Hex(0x002b7f), Hex(0xfcd116), Hex(0xce1126)});
         }},
        {"CZ",
         [](cairo_t* c) {
             H(c, {W, Hex(0xd7141a)});
             // The triangle is laid over both stripes, and its tip at x = 0.5 lies on the line
             // between them.
             Hoist(c, 0.5, Hex(0x11457e));
         }},
        {"HU",
         [](cairo_t* c) {
             H(c, {Hex(0xce2939), W, Hex(0x477050)});
         }},
        // Americas
        {"US", UsStars},
        {"CA",
         [](cairo_t* c) {
             V(c, {Hex(0xd52b1e), W, Hex(0xd52b1e)}, {1, 2, 1});
             MapleLeaf(c, 0.5, 0.5, 0.24, Hex(0xd52b1e));
         }},
        {"MX",
         [](cairo_t* c) {
             V(c, {Hex(0x006847), W, Hex(0xce1126)});
             Eagle(c, 0.5, 0.48, 0.1, Hex(0x8c5a2b));
         }},
        {"BR",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0x009c3b));
             Poly(c, {{0.5, 0.12}, {0.92, 0.5}, {0.5, 0.88}, {0.08, 0.5}}, Hex(0xffdf00));
             Disc(c, 0.5, 0.5, 0.21, Hex(0x002776));
             cairo_save(c);
             cairo_new_sub_path(c);
             cairo_arc(c, 0.5, 0.5, 0.21, 0, 2 * M_PI);
             // The clip cuts the white band at the edge of the blue disc. Its arc begins 0.225
             // from the disc's centre, just outside the radius of 0.21.
             cairo_clip(c);
             // Starts afresh so that the arc is not joined to an earlier point by a line.
             cairo_new_sub_path(c);
             cairo_arc(c, 0.38, 0.8, 0.42, -1.75, -0.75);
             Stroke(c, W, 0.04);
             cairo_restore(c);
         }},
        {"AR",
         [](cairo_t* c) {
             H(c, {Hex(0x74acdf), W, Hex(0x74acdf)});
             // The 16 points are the rays, and the plain disc over them turns the star into a sun.
             Star(c, 0.5, 0.5, 0.13, Hex(0xf6b40e), 16);
             Disc(c, 0.5, 0.5, 0.07, Hex(0xf6b40e));
         }},
        {"CO",
         [](cairo_t* c) {
             H(c, {Hex(0xfcd116), Hex(0x003893), Hex(0xce1126)}, {2, 1, 1});
         }},
        {"CL",
         [](cairo_t* c) {
             H(c, {W, Hex(0xd52b1e)});
             Rect(c, 0, 0, 0.45, 0.5, Hex(0x0039a6));
             Star(c, 0.225, 0.26, 0.11, W);
         }},
        {"PE",
         [](cairo_t* c) {
             V(c, {Hex(0xd91023), W, Hex(0xd91023)});
         }},
        {"VE",
         [](cairo_t* c) {
             H(c, {Hex(0xffcc00), Hex(0x00247d), Hex(0xcf142b)});
             for (int i = 0; i < 8; ++i) {
                 // The angles run from 1.15 pi to 1.85 pi, which is the upper part of a circle
                 // when y grows downwards. The 8 stars have 7 gaps of 0.1 pi: the first is at
                 // about (0.32, 0.53) and the two in the middle at y = 0.42, all inside the middle
                 // stripe.
                 const double a = M_PI * (1.15 + i * 0.7 / 7);
                 Star(c, 0.5 + 0.2 * std::cos(a), 0.62 + 0.2 * std::sin(a), 0.035, W);
             }
         }},
        {"BG",
         [](cairo_t* c) {
             H(c, {W, Hex(0x00966e), Hex(0xd62612)});
         }},
        {"HR",
         [](cairo_t* c) {
             H(c, {Hex(0xff0000), W, Hex(0x171796)});
             // The shield is centred on the flag, its white ground covering parts of the red and
             // blue stripes as well.
             Checker(c, 0.5, 0.5, 0.2, Hex(0xff0000));
         }},
        {"RS",
         [](cairo_t* c) {
             H(c, {Hex(0xc6363c), Hex(0x0c4076), W});
             Emblem(c, 0.36, 0.45, 0.13, Hex(0xc6363c), W);
         }},
        {"SK",
         [](cairo_t* c) {
             H(c, {W, Hex(0x0b4ea2), Hex(0xee1c25)});
             Emblem(c, 0.36, 0.5, 0.16, W, Hex(0xee1c25));
             // Two crossed bars painted over the shield; the upright one is longer and the level
             // one sits above its lower end.
             Rect(c, 0.345, 0.38, 0.03, 0.18, W);
             Rect(c, 0.3, 0.43, 0.12, 0.03, W);
         }},
        {"SI",
         [](cairo_t* c) {
             H(c, {W, Hex(0x0000ff), Hex(0xff0000)});
             Emblem(c, 0.34, 0.38, 0.12, W, Hex(0x0000ff));
         }},
        {"LU",
         [](cairo_t* c) {
             H(c, {Hex(0xef3340), W, Hex(0x00a3e0)});
         }},
        {"LT",
         [](cairo_t* c) {
             H(c, {Hex(0xfdb913), Hex(0x006a44), Hex(0xc1272d)});
         }},
        {"LV",
         [](cairo_t* c) {
             H(c, {Hex(0x9e3039), W, Hex(0x9e3039)}, {2, 1, 2});
         }},
        {"EE",
         [](cairo_t* c) {
             H(c, {Hex(0x0072ce), K, W});
         }},
        {"IS", [](cairo_t* c) { Nordic(c, Hex(0x02529c), W, 0.24, Hex(0xdc1e35), 0.12); }},
        {"IL",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, W);
             Rect(c, 0, 0.14, 1, 0.12, Hex(0x0038b8));
             Rect(c, 0, 0.74, 1, 0.12, Hex(0x0038b8));
             // Two equal triangles, the second turned by half a circle, form the six-pointed star.
             // Their corners are 0.17 from the centre.
             for (double turn : {0.0, M_PI}) {
                 cairo_save(c);
                 cairo_translate(c, 0.5, 0.5);
                 cairo_rotate(c, turn);
                 cairo_move_to(c, 0, -0.17);
                 cairo_line_to(c, 0.147, 0.085);
                 cairo_line_to(c, -0.147, 0.085);
                 cairo_close_path(c);
                 // Cairo does not save the path with the state, so both triangles survive this
                 // restore with their turned corners and are stroked together below.
                 cairo_restore(c);
             }
             Stroke(c, Hex(0x0038b8), 0.035);
         }},
        // Americas, further
        {"BO",
         [](cairo_t* c) {
             H(c, {Hex(0xd52b1e), Hex(0xf9e300), Hex(0x007934)});
         }},
        {"EC",
         [](cairo_t* c) {
             H(c, {Hex(0xffdd00), Hex(0x034ea2), Hex(0xed1c24)}, {2, 1, 1});
             Emblem(c, 0.5, 0.5, 0.14, Hex(0x7a5c2e), Hex(0x6cc4e8));
         }},
        {"UY",
         [](cairo_t* c) {
             for (int i = 0; i < 9; ++i) Rect(c, 0, i / 9.0, 1, 1 / 9.0 + 0.002, i % 2 ? Hex(0x0038a8) : W);
             Rect(c, 0, 0, 5 / 9.0, 5 / 9.0, W);
             Star(c, 0.28, 0.28, 0.16, Hex(0xfcd116), 16);
             Disc(c, 0.28, 0.28, 0.08, Hex(0xfcd116));
         }},
        {"PY",
         [](cairo_t* c) {
             H(c, {Hex(0xd52b1e), W, Hex(0x0038a8)});
             Disc(c, 0.5, 0.5, 0.1, Hex(0xfcd116));
             Disc(c, 0.5, 0.5, 0.07, W);
         }},
        {"CU",
         [](cairo_t* c) {
             // The height 0.202 is a fifth plus the same small overlap that Stripes uses against
             // seams.
             for (int i = 0; i < 5; ++i) Rect(c, 0, i / 5.0, 1, 0.202, i % 2 ? W : Hex(0x002a8f));
             Hoist(c, 0.5, Hex(0xcf142b));
             Star(c, 0.17, 0.5, 0.1, W);
         }},
        // Africa and Asia, further
        {"ZA",
         [](cairo_t* c) {
             H(c, {Hex(0xe03c31), Hex(0x001489)});
             // The two arms and the level bar are one path of two lines, stroked wide in white and
             // then narrower in green. White 0.34 under green 0.2 leaves a border of 0.07 on each
             // side.
             cairo_move_to(c, 0, 0);
             cairo_line_to(c, 0.45, 0.5);
             cairo_line_to(c, 0, 1);
             cairo_move_to(c, 0.45, 0.5);
             cairo_line_to(c, 1, 0.5);
             cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
             Stroke(c, W, 0.34);
             cairo_move_to(c, 0, 0);
             cairo_line_to(c, 0.45, 0.5);
             cairo_line_to(c, 0, 1);
             cairo_move_to(c, 0.45, 0.5);
             cairo_line_to(c, 1, 0.5);
             Stroke(c, Hex(0x007749), 0.2);
             cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
             // The yellow and black triangles cover the left part of the strokes, so they have to
             // come after them. The black one is smaller, which leaves a yellow edge.
             Poly(c, {{0, 0.18}, {0.3, 0.5}, {0, 0.82}}, Hex(0xffb612));
             Poly(c, {{0, 0.26}, {0.22, 0.5}, {0, 0.74}}, K);
         }},
        {"KE",
         [](cairo_t* c) {
             // The weights add up to 20, so the wide stripes take 0.3 each and the thin white ones
             // 0.05.
             H(c, {K, W, Hex(0xbb0000), W, Hex(0x006600)}, {6, 1, 6, 1, 6});
             Ellipse(c, 0.5, 0.5, 0.12, 0.24);
             Fill(c, Hex(0xbb0000));
             Ellipse(c, 0.5, 0.5, 0.06, 0.18);
             Fill(c, K);
         }},
        {"ET",
         [](cairo_t* c) {
             H(c, {Hex(0x078930), Hex(0xfcdd09), Hex(0xda121a)});
             Disc(c, 0.5, 0.5, 0.2, Hex(0x0f47af));
             StarPath(c, 0.5, 0.51, 0.14, 0.055, 5);
             // Stroked rather than filled, so the blue disc shows through the star.
             Stroke(c, Hex(0xfcdd09), 0.025);
         }},
        {"GH",
         [](cairo_t* c) {
             H(c, {Hex(0xce1126), Hex(0xfcd116), Hex(0x006b3f)});
             Star(c, 0.5, 0.52, 0.14, K);
         }},
        {"CI",
         [](cairo_t* c) {
             V(c, {Hex(0xf77f00), W, Hex(0x009e60)});
         }},
        {"CM",
         [](cairo_t* c) {
             V(c, {Hex(0x007a5e), Hex(0xce1126), Hex(0xfcd116)});
             Star(c, 0.5, 0.52, 0.12, Hex(0xfcd116));
         }},
        {"TD",
         [](cairo_t* c) {
             V(c, {Hex(0x002664), Hex(0xfecb00), Hex(0xc60c30)});
         }},
        {"NE",
         [](cairo_t* c) {
             H(c, {Hex(0xe05206), W, Hex(0x0db02b)});
             Disc(c, 0.5, 0.5, 0.1, Hex(0xe05206));
         }},
        {"KR",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, W);
             Taegeuk(c);
         }},
        {"TH",
         [](cairo_t* c) {
             H(c, {Hex(0xa51931), W, Hex(0x2d2a4a), W, Hex(0xa51931)}, {1, 1, 2, 1, 1});
         }},
        {"VN",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0xda251d));
             Star(c, 0.5, 0.52, 0.26, Hex(0xffff00));
         }},
        {"PH",
         [](cairo_t* c) {
             H(c, {Hex(0x0038a8), Hex(0xce1126)});
             Hoist(c, 0.6, W);
             Star(c, 0.2, 0.5, 0.09, Hex(0xfcd116), 8);
             // Places one star near the upper and one near the lower left corner of the white
             // triangle.
             for (double y : {0.14, 0.86}) Star(c, 0.06, y, 0.035, Hex(0xfcd116));
             Star(c, 0.5, 0.5, 0.035, Hex(0xfcd116));
         }},
        {"BD",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0x006a4e));
             Disc(c, 0.45, 0.5, 0.26, Hex(0xf42a41));
         }},
        {"AZ",
         [](cairo_t* c) {
             H(c, {Hex(0x00b5e2), Hex(0xef3340), Hex(0x509e2f)});
             Crescent(c, 0.47, 0.5, 0.12, 0.03, 0, 0.1, W);
             Star(c, 0.58, 0.5, 0.05, W, 8);
         }},
        {"KZ",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0x00afca));
             Star(c, 0.5, 0.45, 0.2, Hex(0xfec50c), 32);
             Disc(c, 0.5, 0.45, 0.12, Hex(0xfec50c));
             Rect(c, 0.08, 0.05, 0.06, 0.9, Hex(0xfec50c));
         }},
        {"MY",
         [](cairo_t* c) {
             // Fourteen stripes starting with red. The blue field is 8/14 high, so it ends on a
             // stripe border.
             for (int i = 0; i < 14; ++i)
                 Rect(c, 0, i / 14.0, 1, 1 / 14.0 + 0.002, i % 2 ? W : Hex(0xcc0001));
             Rect(c, 0, 0, 0.55, 8 / 14.0, Hex(0x010066));
             Crescent(c, 0.22, 0.29, 0.16, 0.05, 0, 0.13, Hex(0xffcc00));
             Star(c, 0.4, 0.29, 0.09, Hex(0xffcc00), 14);
         }},
        {"AF",
         [](cairo_t* c) {
             V(c, {K, Hex(0xd32011), Hex(0x007a36)});
             Disc(c, 0.5, 0.48, 0.12, W);
             Disc(c, 0.5, 0.48, 0.09, Hex(0xd32011));
         }},
        // Other large countries
        {"CN",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0xee1c25));
             Star(c, 0.3, 0.32, 0.15, Hex(0xffff00));
             for (int i = 0; i < 4; ++i)
                 Star(c, 0.52 + (i % 3 ? 0.06 : 0), 0.18 + i * 0.09, 0.04, Hex(0xffff00), 5, 20);
         }},
        {"JP",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, W);
             Disc(c, 0.5, 0.5, 0.24, Hex(0xbc002d));
         }},
        {"IN",
         [](cairo_t* c) {
             H(c, {Hex(0xff9933), W, Hex(0x138808)});
             cairo_new_sub_path(c);
             cairo_arc(c, 0.5, 0.5, 0.12, 0, 2 * M_PI);
             Stroke(c, Hex(0x000080), 0.025);
             // Twelve spokes, 30° apart, are collected in one path and stroked thinner than the
             // ring, 0.01 against 0.025.
             for (int i = 0; i < 12; ++i) {
                 cairo_move_to(c, 0.5, 0.5);
                 cairo_line_to(c, 0.5 + 0.12 * std::cos(i * M_PI / 6), 0.5 + 0.12 * std::sin(i * M_PI / 6));
             }
             Stroke(c, Hex(0x000080), 0.01);
         }},
        {"PK",
         [](cairo_t* c) {
             Rect(c, 0, 0, 1, 1, Hex(0x01411c));
             Rect(c, 0, 0, 0.25, 1, W);
             Crescent(c, 0.6, 0.5, 0.24, -0.06, -0.05, 0.2, W);
             Star(c, 0.68, 0.4, 0.08, W, 5, 20);
         }},
        {"ID",
         [](cairo_t* c) {
             H(c, {Hex(0xce1126), W});
         }},
        {"IR",
         [](cairo_t* c) {
             H(c, {Hex(0x239f40), W, Hex(0xda0000)});
             // A red disc with a smaller white one on it makes a ring, and the upright bar is then
             // drawn across it.
             Disc(c, 0.5, 0.5, 0.08, Hex(0xda0000));
             Disc(c, 0.5, 0.5, 0.05, W);
             Rect(c, 0.49, 0.41, 0.02, 0.18, Hex(0xda0000));
         }},
        {"NG",
         [](cairo_t* c) {
             V(c, {Hex(0x008751), W, Hex(0x008751)});
         }},
        {"SN",
         [](cairo_t* c) {
             V(c, {Hex(0x00853f), Hex(0xfdef42), Hex(0xe31b23)});
             Star(c, 0.5, 0.52, 0.12, Hex(0x00853f));
         }},
        {"ML",
         [](cairo_t* c) {
             V(c, {Hex(0x14b53a), Hex(0xfcd116), Hex(0xce1126)});
         }},
    };
    return flags;
}

// The badge frame around any picture drawn in the unit square: shadow, clipped disc, rim, sheen.
void Badge(Canvas& c, const Draw& draw) {
    cairo_t* cr = c.cr;
    // The 5 pixels kept free around the disc hold the shadow, which reaches r + 4 at the bottom,
    // and the outer line, which ends at r + 2.5.
    const double mid = kBadgeSize / 2.0, r = kBadgeSize / 2.0 - 5;
    FillCircle(cr, mid, mid + 2, r + 2, K, 0.3);
    cairo_save(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, mid, mid, r, 0, 2 * M_PI);
    cairo_clip(cr);
    // Maps the unit square onto the square around the disc. Line widths given by a painter are
    // scaled too, so they are fractions of the disc's diameter.
    cairo_translate(cr, mid - r, mid - r);
    cairo_scale(cr, 2 * r, 2 * r);
    draw(cr);
    // Ends the painter's scaling and clip, and drops state it may have changed, such as the line
    // cap. The sheen below works in pixels again and sets its own clip.
    cairo_restore(cr);
    cairo_save(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, mid, mid, r, 0, 2 * M_PI);
    cairo_clip(cr);
    // White at the top fades out towards the middle, and black grows from there to the bottom,
    // which gives the flat picture a domed look.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, mid - r, 0, mid + r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.18);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context keeps its own reference while the pattern is its source, so the local one is
    // given up here.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // The rim is drawn without a clip, so its full width shows and covers the disc's edge. The
    // faint dark line just outside sets the white off from light backgrounds.
    cairo_new_sub_path(cr);
    cairo_arc(cr, mid, mid, r, 0, 2 * M_PI);
    Stroke(cr, W, 3.5);
    cairo_new_sub_path(cr);
    cairo_arc(cr, mid, mid, r + 2, 0, 2 * M_PI);
    Stroke(cr, K, 1, 0.25);
}

// The robot badge: a chip on a teal disc.
void RobotBadge(cairo_t* cr) {
    Rect(cr, 0, 0, 1, 1, Hex(0x1d8a99));
    for (int i = 0; i < 4; ++i)
        for (int side : {-1, 1}) {
            // Pins on the left and right, with those above and below on the next line. The left
            // ones run from x = 0.17 to 0.29 while the chip's body starts at 0.26, so the body
            // must be painted later to cover their inner ends. The four pins span 0.33 to 0.67,
            // which is even about the middle.
            Rect(cr, 0.5 + side * 0.27 - 0.06, 0.33 + i * 0.1, 0.12, 0.04, Hex(0xbfeff5));
            Rect(cr, 0.33 + i * 0.1, 0.5 + side * 0.27 - 0.06, 0.04, 0.12, Hex(0xbfeff5));
        }
    RoundedRect(cr, 0.26, 0.26, 0.48, 0.48, 0.06);
    Fill(cr, Hex(0x12323a));
    // Text is given no colour, so it has to be set beforehand.
    SetColor(cr, Hex(0x7ff3ff));
    Text(cr, "AI", 0.5, 0.5, 0.26, true);
}

} // namespace

// The codes come out in alphabetical order, because they are the keys of a std::map. They match
// the pictures that DrawFlags writes, as both read the same catalogue.
std::vector<std::string> FlagCodes() {
    std::vector<std::string> codes;
    for (const auto& [code, draw] : Catalogue()) codes.push_back(code);
    return codes;
}

bool DrawFlags(const std::string& outDir) {
    bool ok = true;
    for (const auto& [code, draw] : Catalogue()) {
        Canvas c(kBadgeSize, kBadgeSize);
        Badge(c, draw);
        // Writes first and combines with ok afterwards, so one failure is remembered while the
        // remaining flags are still written.
        ok = WritePng(c, outDir + "/Flag/" + code + ".png") && ok;
    }
    // The robot badge is not in the catalogue, so FlagCodes does not report it, and its file goes
    // next to the Flag folder rather than into it.
    Canvas c(kBadgeSize, kBadgeSize);
    Badge(c, RobotBadge);
    return WritePng(c, outDir + "/Flag_AI.png") && ok;
}

} // namespace kerno::art
