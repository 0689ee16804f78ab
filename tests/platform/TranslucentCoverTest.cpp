#include "platform/soft/SoftCanvas.h"
#include "tests/base/TempDataDir.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace kerno {
namespace {

// A translucent shape must cover each of its pixels exactly once: a pixel blended twice shows as a
// seam (where corner pieces meet the body, or along the edges of the triangles of a fan).
struct Shape {
    const char* what;
    float cx, cy, w, h, radius, angle; // canvas pixels, degrees clockwise
    bool picture = false;
    float radialFill = 1;
};

constexpr float Pi = 3.14159265358979f;
constexpr float Background = 0.2f, Alpha = 0.5f, Inside = Background * (1 - Alpha) + Alpha;
constexpr float Margin = 2; // pixels this close to an edge may be partly covered

// Signed distance in pixels from a pixel centre to the shape's outline (negative inside), or NAN
// where the pixel lies too close to a radial fill's straight edges to judge.
float Distance(const Shape& s, float px, float py) {
    float a = s.angle * Pi / 180, dx = px - s.cx, dy = py - s.cy;
    float lx = dx * std::cos(a) + dy * std::sin(a), ly = -dx * std::sin(a) + dy * std::cos(a);
    float r = std::min({s.radius, s.w / 2, s.h / 2});
    float qx = std::abs(lx) - (s.w / 2 - r), qy = std::abs(ly) - (s.h / 2 - r);
    float box = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
    if (s.radialFill >= 1) return box;
    float end = s.radialFill * 2 * Pi, turn = std::atan2(lx, -ly);
    if (turn < 0) turn += 2 * Pi;
    float toStart = std::abs(lx), toEnd = std::abs(lx * -std::cos(end) - ly * std::sin(end));
    if (std::min(toStart, toEnd) < Margin) return NAN;
    return turn < end ? box : Margin + 1;
}

TEST(TranslucentCoverTest, EveryPixelOfATranslucentShapeIsBlendedOnce) {
    TempDataDir data;
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(white, (data.path / "white.png").c_str()), 0);
    SDL_FreeSurface(white);
    FontLibrary fonts;
    SoftCanvas canvas(480, 270, fonts, data.path); // a quarter of the design size: sizes round
    ASSERT_TRUE(canvas.IsValid());
    SdlRenderer& draw = canvas.Draw();
    const float toDesign = 1 / draw.Scale();

    const Shape shapes[] = {
        {"small circle, odd size", 240.3f, 135.6f, 41, 41, 20.5f, 0},
        {"small circle, even size", 240, 135, 40, 40, 20, 0},
        {"large circle", 240.3f, 135.6f, 171, 171, 85.5f, 0},
        {"pill", 240.3f, 135.6f, 161, 31, 15.5f, 0},
        {"panel with small corners", 240.3f, 135.6f, 121, 61, 10, 0},
        {"panel with large corners", 240, 135, 200, 180, 70, 0},
        {"turned panel", 240.3f, 135.6f, 121, 61, 12, 30},
        {"turned circle", 240.3f, 135.6f, 61, 61, 30.5f, 15},
        {"turned square", 240.3f, 135.6f, 80, 50, 0, 20},
        {"rounded picture", 240.3f, 135.6f, 121, 61, 12, 0, true},
        {"radial fill", 240.3f, 135.6f, 101, 101, 0, 0, true, 0.7f},
        {"turned radial fill", 240.3f, 135.6f, 101, 101, 0, 40, true, 0.3f},
    };
    for (const Shape& s : shapes) {
        draw.BeginFrame({Background, Background, Background, 1});
        Quad q{s.cx * toDesign, s.cy * toDesign, s.w * toDesign, s.h * toDesign, s.angle};
        Color tint{1, 1, 1, Alpha};
        if (s.picture) {
            ImageDraw d;
            d.image = "white";
            d.quad = q;
            d.color = tint;
            d.radialFill = s.radialFill;
            d.cornerRadius = s.radius * toDesign;
            draw.DrawImage(d);
        } else {
            draw.DrawRect(q, tint, s.radius * toDesign);
        }
        int wrong = 0;
        std::ostringstream first;
        for (int y = 0; y < 270; ++y)
            for (int x = 0; x < 480; ++x) {
                float d = Distance(s, x + 0.5f, y + 0.5f);
                if (std::isnan(d) || std::abs(d) < Margin) continue;
                float want = d < 0 ? Inside : Background, got = canvas.PixelAt(x, y).r;
                if (std::abs(got - want) <= 0.02f) continue;
                if (wrong++ == 0) first << " first at " << x << "," << y << ": " << got << " for " << want;
            }
        EXPECT_EQ(wrong, 0) << s.what << first.str();
    }
}

} // namespace
} // namespace kerno
