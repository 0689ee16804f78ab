#include "platform/sdl/FontLibrary.h"

#include <gtest/gtest.h>
#include <string>

namespace kerno {
namespace {

// Opaque pixels of a white text surface, so two drawings can be told apart.
std::string Coverage(SDL_Surface* s) {
    std::string bits;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            bits += (static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] >> 24) > 128 ? '#' : '.';
    SDL_FreeSurface(argb);
    return bits;
}

// A sign the main font lacks (the "no entry" sign) comes from the fallback font instead of a box, on
// the same baseline, and the measured size is the drawn one.
TEST(FontLibraryTest, ASignTheMainFontLacksIsDrawnByTheFallback) {
    FontLibrary withFallback, mainOnly;
    ASSERT_TRUE(withFallback.Open());
    ASSERT_TRUE(mainOnly.Open("DejaVu Sans", ""));
    const Uint32 sign = 0x26D4;
    ASSERT_FALSE(TTF_GlyphIsProvided32(mainOnly.Get(40, false), sign)) << "the case needs a missing sign";
    const std::string text = "A\xE2\x9B\x94"
                             "B";
    SDL_Surface* drawn = withFallback.Render(text, 40, false);
    SDL_Surface* boxed = mainOnly.Render(text, 40, false);
    ASSERT_TRUE(drawn && boxed);
    int w = 0, h = 0;
    ASSERT_TRUE(withFallback.Size(text, 40, false, w, h));
    EXPECT_EQ(drawn->w, w);
    EXPECT_EQ(drawn->h, h);
    EXPECT_NE(Coverage(drawn), Coverage(boxed));
    SDL_FreeSurface(drawn);
    SDL_FreeSurface(boxed);
    // A text the main font covers is one piece: drawn exactly as without a fallback.
    SDL_Surface* plain = withFallback.Render("Score 12", 40, true);
    SDL_Surface* same = mainOnly.Render("Score 12", 40, true);
    ASSERT_TRUE(plain && same);
    EXPECT_EQ(Coverage(plain), Coverage(same));
    SDL_FreeSurface(plain);
    SDL_FreeSurface(same);
}

} // namespace
} // namespace kerno
