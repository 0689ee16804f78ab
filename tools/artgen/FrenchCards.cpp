/*
 * Draws the French-suited faces and saves each as a PNG. DrawFrenchCards walks the code list and
 * gives every code a fresh canvas; DrawFrenchFace splits the code into rank and suit, then picks
 * court art, an ace or a pip layout. The corner indices go on last, over whatever the middle
 * holds. Pip positions stay fractions of the card until they are drawn.
 */
#include "FrenchCards.h"

#include "CardShape.h"
#include "CourtCards.h"
#include "ImageFile.h"
#include "Suits.h"

#include <cmath>

namespace kerno::art {

namespace {

constexpr const char* kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "V", "D", "R", "1"};
constexpr Rgb kPaper = Hex(0xfffdf7);
constexpr Rgb kEdge = Hex(0xb9b2a4);

// Column and row positions of the pips.
constexpr double L = 0.3, M = 0.5, R = 0.7;
constexpr double Top = 0.2, Bottom = 0.8;

void DrawIndex(cairo_t* cr, const std::string& rank, char suit) {
    const std::string label = CornerIndex(rank);
    SetColor(cr, SuitColor(suit));
    cairo_save(cr);
    // Moving the origin first makes the squeeze act about the label's own anchor; the restore
    // drops both before the suit sign is placed in card pixels.
    cairo_translate(cr, 24, 30);
    // "10" is squeezed so it keeps the width of the other indices.
    if (label.size() > 1) cairo_scale(cr, 0.72, 1);
    Text(cr, label, 0, 0, 31, true, "DejaVu Serif");
    cairo_restore(cr);
    DrawSuit(cr, suit, 24, 62, 24);
}

void DrawCorners(cairo_t* cr, const std::string& rank, char suit) {
    DrawIndex(cr, rank, suit);
    cairo_save(cr);
    // Half a turn about the far corner maps (x, y) to (kCardW - x, kCardH - y), so the label at
    // (24, 30) lands upside down at (kCardW - 24, kCardH - 30).
    cairo_translate(cr, kCardW, kCardH);
    cairo_rotate(cr, M_PI);
    DrawIndex(cr, rank, suit);
    cairo_restore(cr);
}

void DrawAce(cairo_t* cr, char suit) {
    const double cx = kCardW / 2.0, cy = kCardH / 2.0;
    if (suit == 'P') {
        // The ace of spades carries the deck's ornament: a ring and a larger sign.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, 78, 0, 2 * M_PI);
        Stroke(cr, Hex(0xc9a13b), 3);
        // Without a new sub-path, cairo_arc would draw a line from any current point to the start
        // of the ring.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, 71, 0, 2 * M_PI);
        Stroke(cr, Hex(0xc9a13b), 1);
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            StarPath(cr, cx + 78 * std::cos(a), cy + 78 * std::sin(a), 6, 2.5, 4);
            Fill(cr, Hex(0xc9a13b));
        }
        DrawSuit(cr, suit, cx, cy, 118);
        return;
    }
    DrawSuit(cr, suit, cx, cy, 104);
}

} // namespace

std::vector<Pip> PipLayout(int rank) {
    const double upper = (Top + 0.5) / 2, lower = (Bottom + 0.5) / 2;             // 7, 8
    // The thirds fall at 0.4 and 0.6, giving four even rows; the ten's centre pips then sit at 0.3
    // and 0.7, midway between the outer pairs.
    const double q1 = Top + (Bottom - Top) / 3, q2 = Bottom - (Bottom - Top) / 3; // 9, 10 rows
    std::vector<std::pair<double, double>> at;
    auto sides = [&](double y) { at.insert(at.end(), {{L, y}, {R, y}}); };
    switch (rank) {
    case 2:
        at = {{M, Top}, {M, Bottom}};
        break;
    case 3:
        at = {{M, Top}, {M, 0.5}, {M, Bottom}};
        break;
    case 4:
        sides(Top), sides(Bottom);
        break;
    case 5:
        sides(Top), sides(Bottom), at.push_back({M, 0.5});
        break;
    case 6:
        sides(Top), sides(0.5), sides(Bottom);
        break;
    case 7:
        sides(Top), sides(0.5), sides(Bottom), at.push_back({M, upper});
        break;
    case 8:
        sides(Top), sides(0.5), sides(Bottom), at.insert(at.end(), {{M, upper}, {M, lower}});
        break;
    case 9:
        sides(Top), sides(q1), sides(q2), sides(Bottom), at.push_back({M, 0.5});
        break;
    case 10:
        sides(Top), sides(q1), sides(q2), sides(Bottom);
        at.insert(at.end(), {{M, (Top + q1) / 2}, {M, (q2 + Bottom) / 2}});
        break;
    default:
        break;
    }
    std::vector<Pip> pips;
    // A pip at exactly 0.5 stays upright; only those below the middle turn over.
    for (auto [x, y] : at) pips.push_back({x, y, y > 0.5});
    return pips;
}

std::vector<std::string> FrenchCodes() {
    std::vector<std::string> codes;
    for (const char* s = kSuitLetters; *s; ++s)
        for (const char* r : kRanks) codes.push_back(std::string(r) + *s);
    return codes;
}

std::string CornerIndex(const std::string& rankCode) {
    if (rankCode == "V") return "J";
    if (rankCode == "D") return "Q";
    if (rankCode == "R") return "K";
    if (rankCode == "1") return "A";
    return rankCode;
}

void DrawFrenchFace(cairo_t* cr, const std::string& code) {
    // The suit comes off the end because the rank may take two characters: "10P" gives "10" and
    // 'P'. The code must not be empty.
    const char suit = code.back();
    const std::string rank = code.substr(0, code.size() - 1);
    CardBlank(cr, kPaper, kEdge);
    if (rank == "V" || rank == "D" || rank == "R") {
        DrawCourt(cr, rank[0], suit);
    } else if (rank == "1") {
        DrawAce(cr, suit);
    } else {
        for (const Pip& p : PipLayout(std::stoi(rank)))
            DrawSuit(cr, suit, p.x * kCardW, p.y * kCardH, kPipSize, p.flipped);
    }
    DrawCorners(cr, rank, suit);
}

bool DrawFrenchCards(const std::string& outDir) {
    bool ok = true;
    for (const std::string& code : FrenchCodes()) {
        Canvas c(kCardW, kCardH);
        DrawFrenchFace(c.cr, code);
        // The write stands before ok, so one failure still lets the remaining cards be written but
        // makes the result false.
        ok = WritePng(c, outDir + "/cards/" + code + ".png") && ok;
    }
    return ok;
}

} // namespace kerno::art
