#pragma once
// Small drawing helpers shared by every picture of the generator.
#include <cairo.h>
#include <cstdint>
#include <string>

namespace kerno::art {

struct Rgb {
    double r, g, b;
};

// 0xRRGGBB to a colour.
constexpr Rgb Hex(uint32_t v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Shade(Rgb c, double factor); // factor < 1 darker, > 1 lighter

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDeg = 0);
void Fill(cairo_t* cr, Rgb c, double alpha = 1.0);
void Stroke(cairo_t* cr, Rgb c, double width, double alpha = 1.0);
void FillCircle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha = 1.0);
// Adds an ellipse turned by `turn` radians.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double turn = 0);
// Fill the current path with a radial or top-to-bottom gradient; `preserve` keeps the path.
void FillRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1, Rgb inner,
                Rgb outer, bool preserve = false);
void FillVertical(cairo_t* cr, double top, double bottom, Rgb upper, Rgb lower, bool preserve = false);

// Text centred on (cx, cy) by its ink box; returns the ink width.
double Text(cairo_t* cr, const std::string& text, double cx, double cy, double size, bool bold = true,
            const char* family = "DejaVu Sans");
// Text outline as a path (centred like Text), for outlined lettering.
void TextPath(cairo_t* cr, const std::string& text, double cx, double cy, double size, bool bold = true,
              const char* family = "DejaVu Sans");

// A transparent ARGB surface with its context; both released together.
struct Canvas {
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    int w, h;
    cairo_surface_t* surface;
    cairo_t* cr;
};

} // namespace kerno::art
