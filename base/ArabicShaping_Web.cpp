// The browser build has no fribidi: Arabic letters are joined from a table of their presentation forms,
// and a line is put in display order by the parts of the bidirectional algorithm its texts need
// (Arabic with Latin words, numbers and punctuation; no explicit embeddings). The canvas then draws
// the result left to right, as the desktop does.
#include "base/ArabicShaping.h"
#include "base/Utf8.h"

#include <algorithm>
#include <vector>

namespace kerno {

namespace {

enum class Joining { None, Right, Dual };

struct Letter {
    char32_t isolated; // the presentation form; final, initial and medial follow it in that order
    Joining joining;
};

// U+0621 … U+064A; a zero form marks a code point left as it is (the hamza, which never joins, too).
constexpr Letter Letters[] = {
    {0, Joining::None},       {0xFE81, Joining::Right}, {0xFE83, Joining::Right},
    {0xFE85, Joining::Right}, {0xFE87, Joining::Right}, {0xFE89, Joining::Dual},
    {0xFE8D, Joining::Right}, {0xFE8F, Joining::Dual},  {0xFE93, Joining::Right},
    {0xFE95, Joining::Dual},  {0xFE99, Joining::Dual},  {0xFE9D, Joining::Dual},
    {0xFEA1, Joining::Dual},  {0xFEA5, Joining::Dual},  {0xFEA9, Joining::Right},
    {0xFEAB, Joining::Right}, {0xFEAD, Joining::Right}, {0xFEAF, Joining::Right},
    {0xFEB1, Joining::Dual},  {0xFEB5, Joining::Dual},  {0xFEB9, Joining::Dual},
    {0xFEBD, Joining::Dual},  {0xFEC1, Joining::Dual},  {0xFEC5, Joining::Dual},
    {0xFEC9, Joining::Dual},  {0xFECD, Joining::Dual},  {0, Joining::None},
    {0, Joining::None},       {0, Joining::None},       {0, Joining::None},
    {0, Joining::None},       {0, Joining::Dual}, // tatweel
    {0xFED1, Joining::Dual},  {0xFED5, Joining::Dual},  {0xFED9, Joining::Dual},
    {0xFEDD, Joining::Dual},  {0xFEE1, Joining::Dual},  {0xFEE5, Joining::Dual},
    {0xFEE9, Joining::Dual},  {0xFEED, Joining::Right}, {0xFEEF, Joining::Right},
    {0xFEF1, Joining::Dual},
};

const Letter* LetterOf(char32_t c) {
    return c >= 0x0621 && c <= 0x064A ? &Letters[c - 0x0621] : nullptr;
}

Joining JoiningOf(char32_t c) {
    const Letter* l = LetterOf(c);
    return l ? l->joining : Joining::None;
}

bool IsMark(char32_t c) {
    return ArabicShaping::IsDiacritic(c) || (c >= 0x0610 && c <= 0x061A) || (c >= 0x06D6 && c <= 0x06ED) ||
           (c >= 0x0300 && c <= 0x036F);
}

// The lam-alef ligature (isolated form) of lam followed by that alef, or 0.
char32_t LamAlef(char32_t alef) {
    switch (alef) {
    case 0x0622:
        return 0xFEF5;
    case 0x0623:
        return 0xFEF7;
    case 0x0625:
        return 0xFEF9;
    case 0x0627:
        return 0xFEFB;
    default:
        return 0;
    }
}

// Letters replaced by their joined forms; a lam-alef pair becomes one ligature.
std::u32string Join(const std::u32string& in) {
    // The letter before and after position i, marks skipped.
    auto neighbour = [&](std::size_t i, int step) -> char32_t {
        for (auto k = std::ptrdiff_t(i) + step; k >= 0 && k < std::ptrdiff_t(in.size()); k += step)
            if (!IsMark(in[std::size_t(k)])) return in[std::size_t(k)];
        return 0;
    };
    std::u32string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char32_t c = in[i];
        const Letter* letter = LetterOf(c);
        if (!letter || !letter->isolated) {
            out.push_back(c);
            continue;
        }
        const bool joinsBefore = JoiningOf(neighbour(i, -1)) == Joining::Dual;
        const char32_t next = neighbour(i, 1);
        if (c == 0x0644 && LamAlef(next)) {
            out.push_back(LamAlef(next) + (joinsBefore ? 1 : 0));
            // Marks between the lam and its alef stay; the alef itself is in the ligature.
            while (++i < in.size() && in[i] != next) out.push_back(in[i]);
            continue;
        }
        const bool joinsAfter = letter->joining == Joining::Dual && JoiningOf(next) != Joining::None;
        const bool joinsBack = joinsBefore && letter->joining != Joining::None;
        const int form = joinsBack ? (joinsAfter ? 3 : 1) : (joinsAfter ? 2 : 0);
        out.push_back(letter->isolated +
                      char32_t(letter->joining == Joining::Right ? std::min(form, 1) : form));
    }
    return out;
}

enum class Kind { Left, Right, EuropeanNumber, ArabicNumber, Neutral, Mark };

Kind KindOf(char32_t c) {
    if (IsMark(c)) return Kind::Mark;
    if (c >= '0' && c <= '9') return Kind::EuropeanNumber;
    if ((c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9)) return Kind::ArabicNumber;
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC))
        return Kind::Right;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x0370 && c <= 0x058F) ||
        (c >= 0x0900 && c <= 0x1FFF) || (c >= 0x2C00 && c <= 0xFB1C))
        return Kind::Left;
    return Kind::Neutral;
}

char32_t Mirrored(char32_t c) {
    constexpr std::pair<char32_t, char32_t> pairs[] = {
        {'(', ')'}, {'[', ']'}, {'{', '}'}, {'<', '>'}, {0xAB, 0xBB}};
    for (auto [a, b] : pairs) {
        if (c == a) return b;
        if (c == b) return a;
    }
    return c;
}

// Embedding levels of a paragraph whose direction is its first strong letter's.
std::vector<int> Levels(const std::u32string& text) {
    std::vector<Kind> kinds(text.size());
    std::transform(text.begin(), text.end(), kinds.begin(), KindOf);
    auto strong =
        std::find_if(kinds.begin(), kinds.end(), [](Kind k) { return k == Kind::Left || k == Kind::Right; });
    const int base = strong != kinds.end() && *strong == Kind::Right ? 1 : 0;
    // A mark takes its letter's kind; European digits after Arabic letters count as Arabic numbers.
    Kind last = base ? Kind::Right : Kind::Left, previous = last;
    for (Kind& k : kinds) {
        if (k == Kind::Mark) k = previous;
        if (k == Kind::Left || k == Kind::Right) last = k;
        if (k == Kind::EuropeanNumber && last == Kind::Right) k = Kind::ArabicNumber;
        previous = k;
    }
    // Neutrals between two runs of one direction take it (numbers count as right to left), else the base's.
    auto direction = [](Kind k) { return k == Kind::Left ? 0 : k == Kind::Neutral ? -1 : 1; };
    for (std::size_t i = 0; i < kinds.size();) {
        if (kinds[i] != Kind::Neutral) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < kinds.size() && kinds[end] == Kind::Neutral) ++end;
        const int before = i == 0 ? base : direction(kinds[i - 1]);
        const int after = end == kinds.size() ? base : direction(kinds[end]);
        const Kind resolved = (before == after ? before : base) == 1 ? Kind::Right : Kind::Left;
        std::fill(kinds.begin() + std::ptrdiff_t(i), kinds.begin() + std::ptrdiff_t(end), resolved);
        i = end;
    }
    std::vector<int> levels(text.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const bool number = kinds[i] == Kind::EuropeanNumber || kinds[i] == Kind::ArabicNumber;
        if (base == 0)
            levels[i] = kinds[i] == Kind::Right ? 1 : number ? 2 : 0;
        else
            levels[i] = kinds[i] == Kind::Left || number ? 2 : 1;
    }
    return levels;
}

// Display order: from the highest level down to the lowest odd one, every run at that level or above
// is reversed; a letter's marks stay after it, and brackets in right-to-left runs are mirrored.
std::u32string Reorder(std::u32string text) {
    std::vector<int> levels = Levels(text);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (levels[i] % 2 == 1) text[i] = Mirrored(text[i]);
    // Clusters: a letter with the marks that follow it move together.
    std::vector<std::u32string> clusters;
    std::vector<int> clusterLevels;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsMark(text[i]) && !clusters.empty()) {
            clusters.back().push_back(text[i]);
            continue;
        }
        clusters.push_back(std::u32string(1, text[i]));
        clusterLevels.push_back(levels[i]);
    }
    const int highest =
        clusterLevels.empty() ? 0 : *std::max_element(clusterLevels.begin(), clusterLevels.end());
    for (int level = highest; level >= 1; --level)
        for (std::size_t i = 0; i < clusters.size();) {
            if (clusterLevels[i] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < clusters.size() && clusterLevels[end] >= level) ++end;
            std::reverse(clusters.begin() + std::ptrdiff_t(i), clusters.begin() + std::ptrdiff_t(end));
            std::reverse(clusterLevels.begin() + std::ptrdiff_t(i),
                         clusterLevels.begin() + std::ptrdiff_t(end));
            i = end;
        }
    std::u32string out;
    for (const std::u32string& cluster : clusters) out += cluster;
    return out;
}

} // namespace

std::string ArabicShaping::ShapeLine(std::string_view line, bool tashkeel, bool hinduNumbers) {
    std::u32string points = Utf8::Decode(line);
    if (!tashkeel) std::erase_if(points, IsDiacritic);
    if (hinduNumbers) std::transform(points.begin(), points.end(), points.begin(), HinduDigit);
    return Utf8::Encode(Reorder(Join(points)));
}

} // namespace kerno
