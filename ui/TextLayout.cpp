/*
 * Turns rich text into positioned runs. Parse resolves tags into spans of one style, Pieces cuts
 * them into words with their trailing spaces, and Make measures these and gathers them into
 * paragraphs. Breaks picks the word ranges of the lines, then the words are joined into runs and
 * the line is closed, which sets its y and grows the block. The widths come from the measure
 * passed in, so a layout holds only for that measure.
 */
#include "ui/TextLayout.h"

#include "base/Utf8.h"
#include "ui/Text.h"

#include <algorithm>
#include <charconv>

namespace kerno {

namespace {

struct Style {
    float size;
    bool bold;
    bool hasColor = false;
    Color color;
};

struct Span {
    std::string text;
    Style style;
};

// Splits rich text into spans of one style; unknown or malformed tags are kept as text.
std::vector<Span> Parse(const Text& t) {
    std::vector<Span> spans;
    // The bottom entry is the text's own look and is never popped, so back() is valid throughout.
    std::vector<Style> stack{{t.fontSize, t.bold, false, {}}};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) spans.push_back({std::move(current), stack.back()});
        // A moved-from string has unspecified content, so it is cleared before reuse.
        current.clear();
    };
    std::string_view s = t.text;
    size_t i = 0;
    while (i < s.size()) {
        if (t.richText && s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = s.substr(i + 1, close - i - 1);
                // Changes go to a copy, so a tag found malformed halfway leaves the style in force
                // untouched.
                Style next = stack.back();
                bool ok = true, opening = true;
                if (tag == "/color" || tag == "/size" || tag == "/b") {
                    opening = false;
                    ok = stack.size() > 1;
                } else if (tag.starts_with("color=")) {
                    std::string_view v = tag.substr(6);
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\''))
                        v = v.substr(1, v.size() - 2);
                    ok = Color::Parse(v, next.color);
                    next.hasColor = true;
                } else if (tag.starts_with("size=")) {
                    std::string_view v = tag.substr(5);
                    float px = 0;
                    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), px);
                    ok = ec == std::errc() && px > 0;
                    next.size = px;
                } else if (tag == "b") {
                    next.bold = true;
                } else {
                    ok = false;
                }
                if (ok) {
                    // Comes before the stack changes, so the text gathered so far gets the style
                    // it was written under.
                    flush();
                    if (opening)
                        stack.push_back(next);
                    else
                        stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        if (s[i] == '\n') {
            flush();
            // A line break is a span of its own, which Pieces and Make recognise by its text.
            spans.push_back({"\n", stack.back()});
        } else {
            current += s[i];
        }
        ++i;
    }
    flush();
    return spans;
}

// Pieces that lines break between: words with their trailing spaces, and line breaks.
std::vector<Span> Pieces(const std::vector<Span>& spans) {
    std::vector<Span> words;
    for (auto& sp : spans) {
        if (sp.text == "\n") {
            words.push_back(sp);
            continue;
        }
        size_t start = 0;
        while (start < sp.text.size()) {
            size_t space = sp.text.find(' ', start);
            // The piece takes in the whole row of spaces after a word; spaces at the start of a
            // span make a piece of their own.
            size_t end = space == std::string::npos ? sp.text.size() : sp.text.find_first_not_of(' ', space);
            if (end == std::string::npos) end = sp.text.size();
            words.push_back({sp.text.substr(start, end - start), sp.style});
            start = end;
        }
    }
    return words;
}

// A piece measured: its whole width and the width without its trailing spaces.
struct Word {
    std::string text;
    Style style;
    TextSize full;
    float visible;
};

// Code points of scripts written right to left, and of those written left to right.
int Direction(char32_t c) {
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
        return -1;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x052F)) return 1;
    // ASCII digits, spaces and punctuation do not sway the direction.
    return 0;
}

// A paragraph mostly in a right-to-left script. Such texts come shaped in display order, so their
// logical start is at the right: lines are filled from the end of the text.
bool RightToLeft(const std::vector<Word>& words) {
    int balance = 0;
    for (auto& w : words) {
        const std::string& s = w.text;
        for (size_t i = 0; i < s.size();) {
            unsigned char b = s[i];
            size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            // The mask keeps the payload of the lead byte: for 0xD7 0x90 it gives 0x17, then 0x17
            // << 6 | 0x10 = 0x5D0, which counts as right to left.
            char32_t c = n == 1 ? b : b & (0x7F >> n);
            for (size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
            balance += Direction(c);
            i += n;
        }
    }
    // A tie, or text without counted letters, is left to right.
    return balance < 0;
}

// Where the lines of a paragraph begin and end, as ranges of its words; maxWidth 0: one line.
std::vector<std::pair<size_t, size_t>> Breaks(const std::vector<Word>& w, float maxWidth) {
    std::vector<std::pair<size_t, size_t>> lines;
    auto fits = [&](float width) { return maxWidth <= 0 || width <= maxWidth; };
    if (!RightToLeft(w)) {
        for (size_t a = 0; a < w.size();) {
            // A line takes at least one word even if it is too wide, or the loop would not
            // advance. The candidate counts without its trailing spaces, the words before it with
            // them: in a width of 60, words of 30 (25 visible) give 30 + 25 = 55, which fits, then
            // 60 + 25 = 85, which does not.
            size_t b = a + 1;
            float width = w[a].full.width;
            while (b < w.size() && fits(width + w[b].visible)) width += w[b++].full.width;
            lines.push_back({a, b});
            a = b;
        }
    } else {
        for (size_t b = w.size(); b > 0;) {
            size_t a = b - 1;
            // This word ends the line, so its trailing spaces are not counted. The first line made
            // holds the end of the text.
            float width = w[a].visible;
            while (a > 0 && fits(w[a - 1].full.width + width)) width += w[--a].full.width;
            lines.push_back({a, b});
            b = a;
        }
    }
    return lines;
}

bool SameLook(const TextLayout::Run& r, const Style& s) {
    return r.size == s.size && r.bold == s.bold && r.hasColor == s.hasColor && r.color == s.color;
}

} // namespace

float TextLayout::LineStart(HAlign align, const Line& line, float boxWidth) {
    if (align == HAlign::Center) return (boxWidth - line.width) / 2;
    if (align == HAlign::Right || (align == HAlign::Left && line.rightToLeft)) return boxWidth - line.width;
    return 0;
}

TextSize TextLayout::Estimate(std::string_view text, float size, bool bold) {
    // Four plain code points at size 30 measure 66 by 36.
    return {static_cast<float>(Utf8::Length(text)) * size * (bold ? 0.6f : 0.55f), size * 1.2f};
}

TextLayout TextLayout::Make(const Text& t, float maxWidth, const Measure& measure) {
    TextLayout out;
    bool wrap = t.wrap && maxWidth > 0;
    Line line;
    auto endLine = [&](float emptyHeight) {
        // A line without runs has no height of its own and takes that of an empty string.
        if (line.height == 0) line.height = emptyHeight;
        // Trailing spaces take no room at the end of a line.
        if (!line.runs.empty()) {
            Run& last = line.runs.back();
            size_t keep = last.text.find_last_not_of(' ');
            std::string trimmed = keep == std::string::npos ? "" : last.text.substr(0, keep + 1);
            if (trimmed.size() != last.text.size()) {
                last.text = trimmed;
                last.width = measure(last.text, last.size, last.bold).width;
                line.width = last.x + last.width;
            }
        }
        // y is the height of the lines so far, so it is read before this line's own is added.
        line.y = out.height;
        out.height += line.height * t.lineSpacing;
        out.width = std::max(out.width, line.width);
        out.lines.push_back(std::move(line));
        line = Line{};
    };
    auto append = [&](const Word& w) {
        if (!line.runs.empty() && SameLook(line.runs.back(), w.style)) {
            Run& r = line.runs.back();
            r.text += w.text;
            // The joined text is measured anew, as its width need not be the sum of its pieces'
            // widths.
            r.width = measure(r.text, r.size, r.bold).width;
        } else {
            line.runs.push_back({w.text, w.style.size, w.style.bold, w.style.hasColor, w.style.color,
                                 line.width, w.full.width, w.full.height});
        }
        Run& r = line.runs.back();
        r.height = std::max(r.height, w.full.height);
        line.width = r.x + r.width;
        line.height = std::max(line.height, r.height);
    };
    std::vector<Word> paragraph;
    auto layParagraph = [&] {
        const bool rightToLeft = RightToLeft(paragraph);
        for (auto [from, to] : Breaks(paragraph, wrap ? maxWidth : 0)) {
            for (size_t k = from; k < to; ++k) append(paragraph[k]);
            line.rightToLeft = rightToLeft;
            endLine(0);
        }
        paragraph.clear();
    };
    // Pieces returns copies, so the loop does not depend on the temporary spans from Parse.
    for (auto& sp : Pieces(Parse(t))) {
        if (sp.text != "\n") {
            TextSize full = measure(sp.text, sp.style.size, sp.style.bold);
            // For a piece of spaces only, npos + 1 wraps to 0 and the empty string is measured.
            size_t visible = sp.text.find_last_not_of(' ');
            float visibleWidth =
                visible + 1 == sp.text.size()
                    ? full.width
                    : measure(sp.text.substr(0, visible + 1), sp.style.size, sp.style.bold).width;
            paragraph.push_back({sp.text, sp.style, full, visibleWidth});
        } else if (paragraph.empty()) {
            endLine(measure("", sp.style.size, sp.style.bold).height); // a blank line
        } else {
            // Here the break just ends the paragraph. Two breaks between words give three lines,
            // the middle one blank, while a single break at the end of the text adds none.
            layParagraph();
        }
    }
    if (!paragraph.empty()) layParagraph();
    // Empty text still yields one line, as tall as the measure of an empty string.
    if (out.lines.empty()) endLine(measure("", t.fontSize, t.bold).height);
    return out;
}

} // namespace kerno
