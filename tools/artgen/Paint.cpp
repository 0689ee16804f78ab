/*
 * Wraps cairo in small path, paint and text helpers. Path helpers such as RoundedRect, StarPath
 * and Ellipse add an outline to the context's current path; Fill, Stroke and the gradient fills
 * then paint that path and clear it, unless a gradient is told to preserve it. The context is the
 * shared state, so a path left unpainted becomes part of the next fill. Canvas owns the context
 * and the surface it draws on.
 */
#include "Paint.h"

#include <cmath>

namespace kerno::art {

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Shade(Rgb c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f};
    return Mix(c, {1, 1, 1}, f - 1);
}

void SetColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a new sub-path the first arc would be joined by a line to the current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDeg) {
    // y grows downwards, so -90 degrees puts the first tip at the top. Five points give ten
    // corners 36 degrees apart, outer and inner in turn.
    const double start = -M_PI / 2 + turnDeg * M_PI / 180;
    for (int i = 0; i < points * 2; ++i) {
        const double a = start + i * M_PI / points;
        const double r = i % 2 ? inner : outer;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void Fill(cairo_t* cr, Rgb c, double alpha) {
    SetColor(cr, c, alpha);
    cairo_fill(cr);
}

void Stroke(cairo_t* cr, Rgb c, double width, double alpha) {
    SetColor(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void FillCircle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Fill(cr, c, alpha);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double turn) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path is already stored in transformed coordinates, so restoring here keeps the ellipse
    // while a later stroke gets an even line width.
    cairo_restore(cr);
}

// Takes over the pattern reference and drops it after painting; callers must not use g afterwards.
static void FillWith(cairo_t* cr, cairo_pattern_t* g, Rgb a, Rgb b, bool preserve) {
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void FillRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1, Rgb inner,
                Rgb outer, bool preserve) {
    FillWith(cr, cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1), inner, outer, preserve);
}

void FillVertical(cairo_t* cr, double top, double bottom, Rgb upper, Rgb lower, bool preserve) {
    FillWith(cr, cairo_pattern_create_linear(0, top, 0, bottom), upper, lower, preserve);
}

static void PlaceText(cairo_t* cr, const std::string& text, double cx, double cy, double size, bool bold,
                      const char* family, cairo_text_extents_t& ext) {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
    // The bearing is the gap from the pen origin to the ink. With cx 128, bearing 2 and width 40
    // the pen starts at 106 and the ink spans 108 to 148.
    cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2, cy - ext.y_bearing - ext.height / 2);
}

double Text(cairo_t* cr, const std::string& text, double cx, double cy, double size, bool bold,
            const char* family) {
    cairo_text_extents_t ext;
    PlaceText(cr, text, cx, cy, size, bold, family, ext);
    cairo_show_text(cr, text.c_str());
    return ext.width;
}

void TextPath(cairo_t* cr, const std::string& text, double cx, double cy, double size, bool bold,
              const char* family) {
    cairo_text_extents_t ext;
    PlaceText(cr, text, cx, cy, size, bold, family, ext);
    cairo_text_path(cr, text.c_str());
}

Canvas::Canvas(int w_, int h_) : w(w_), h(h_) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace kerno::art
