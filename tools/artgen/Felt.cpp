/*
 * Computes felt cloth pixel by pixel and writes one JPEG per colour. Cloth multiplies a base
 * colour by a single brightness value, built from the distance to the centre and several layers of
 * noise. The noise depends on position and seed alone, so repeated runs give the same pixels.
 */
#include "Felt.h"

#include "ImageFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kerno::art {

namespace {

// Deterministic hash noise in [0, 1).
double Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps around, so large products and negative cell numbers are well
    // defined here.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffffff) / double(0x1000000);
}

// Smooth value noise with cells of `cell` pixels.
double Smooth(double x, double y, double cell, uint32_t seed) {
    // Blends the hashes of the four cell corners. The 3t² - 2t³ weights are flat at the cell
    // borders, which avoids visible creases: a quarter into a cell the weight is 0.156, not 0.25.
    const double fx = x / cell, fy = y / cell;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

void Cloth(Canvas& canvas, Rgb base, uint32_t seed) {
    // Cairo needs the flush before its pixels are touched directly, and the mark_dirty call
    // afterwards.
    cairo_surface_flush(canvas.surface);
    unsigned char* data = cairo_image_surface_get_data(canvas.surface);
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    for (int y = 0; y < kFeltH; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < kFeltW; ++x) {
            // The brightness before noise is 1.18 in the centre, about 0.77 at the middle of the
            // left edge and 0.51 in the corners.
            const double dx = (x - kFeltW / 2.0) / (kFeltW * 0.62), dy = (y - kFeltH / 2.0) / (kFeltH * 0.62);
            const double d = std::sqrt(dx * dx + dy * dy);
            double light = 1.0 + 0.18 * std::max(0.0, 1 - d) * std::max(0.0, 1 - d);
            const double edge = std::clamp((d - 0.45) / 0.75, 0.0, 1.0);
            light *= 1 - 0.5 * edge * edge * (3 - 2 * edge);
            // Cloth: soft mottling, fine fibres running slightly across, and grain.
            light *= 1 + 0.05 * (Smooth(x, y, 220, seed) - 0.5) + 0.03 * (Smooth(x, y, 40, seed + 1) - 0.5);
            // Scaling y by 0.15 stretches the 3-pixel cells to 20 pixels in height, and the 0.3
            // makes them slant.
            light *= 1 + 0.05 * (Smooth(x + y * 0.3, y * 0.15, 3, seed + 2) - 0.5);
            light *= 1 + 0.06 * (Hash(x, y, seed + 3) - 0.5);
            // One factor for the three channels keeps the hue, and the clamp stops a bright
            // channel from spilling into its neighbour.
            auto channel = [&](double v) { return uint32_t(std::clamp(v * light * 255, 0.0, 255.0)); };
            row[x] = 0xff000000u | channel(base.r) << 16 | channel(base.g) << 8 | channel(base.b);
        }
    }
    cairo_surface_mark_dirty(canvas.surface);
}

} // namespace

bool DrawFelts(const std::string& outDir) {
    const Rgb colours[kFeltCount] = {Hex(0x1e6b3c), Hex(0x1c4d7a), Hex(0x6b1a2c), Hex(0x3a2f5b)};
    bool ok = true;
    for (int i = 0; i < kFeltCount; ++i) {
        Canvas c(kFeltW, kFeltH);
        Cloth(c, colours[i], 17 + i);
        ok = WriteJpeg(c, outDir + "/backgrounds/Background" + std::to_string(i + 1) + ".jpg", 88) && ok;
    }
    return ok;
}

} // namespace kerno::art
