#include "platform/sdl/TextureCache.h"

#include "tests/base/TempDataDir.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace kerno {
namespace {

// Pictures of 16 × 16 opaque pixels (1 KiB decoded) in distinct colours, a cache that holds three,
// and a software renderer to draw them with.
class TextureCacheTest : public ::testing::Test {
protected:
    static constexpr int Side = 16;
    static constexpr long PictureBytes = 4L * Side * Side, Budget = 3 * PictureBytes;

    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target, nullptr);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
        for (int i = 0; i < Count; ++i) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, Red(i), 40, 200, 255));
            ASSERT_EQ(IMG_SavePNG(s, (data.path / (Name(i) + ".png")).c_str()), 0);
            SDL_FreeSurface(s);
        }
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }

    static constexpr int Count = 8;
    static std::string Name(int i) { return "p" + std::to_string(i); }
    static Uint8 Red(int i) { return Uint8(20 + 25 * i); }

    // The red of the target after drawing the texture over all of it; -1 when it cannot be read.
    int RedDrawn(SDL_Texture* texture) {
        if (!texture || SDL_RenderCopy(renderer, texture, nullptr, nullptr) != 0) return -1;
        Uint32 pixel = 0;
        SDL_Rect one{Side / 2, Side / 2, 1, 1};
        if (SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return -1;
        return int((pixel >> 16) & 0xFF);
    }

    void RemoveFiles(std::initializer_list<int> which) {
        for (int i : which) std::filesystem::remove(data.path / (Name(i) + ".png"));
    }

    TempDataDir data;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(TextureCacheTest, DrawingMorePicturesThanTheBudgetStaysWithinItAndFreedOnesDrawAgain) {
    TextureCache cache(renderer, data.path, Budget);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < Count; ++i) {
            cache.BeginFrame();
            SCOPED_TRACE(Name(i) + ", round " + std::to_string(round));
            EXPECT_EQ(RedDrawn(cache.Get(Name(i))), Red(i)); // the second round decodes each again
            EXPECT_LE(cache.Bytes(), Budget);
            EXPECT_EQ(cache.Size(Name(0)).x, Side); // a freed picture's size is still known
        }
}

TEST_F(TextureCacheTest, WhatTheFrameInProgressOrTheLastOneDrewIsNeverFreed) {
    TextureCache cache(renderer, data.path, Budget);
    // One frame draws all the pictures: every texture it was handed stays valid until it ends.
    cache.BeginFrame();
    SDL_Texture* handed[Count];
    for (int i = 0; i < Count; ++i) handed[i] = cache.Get(Name(i));
    for (int i = 0; i < Count; ++i) EXPECT_EQ(RedDrawn(handed[i]), Red(i)) << Name(i);
    EXPECT_EQ(cache.Bytes(), Count * PictureBytes);
    // The next frame draws them again from memory: the files are gone.
    RemoveFiles({0, 1, 2, 3, 4, 5, 6, 7});
    cache.BeginFrame();
    for (int i = 0; i < Count; ++i) EXPECT_EQ(RedDrawn(cache.Get(Name(i))), Red(i)) << Name(i);
    // Once two frames have passed without them, the cache is back within its budget.
    cache.BeginFrame();
    cache.BeginFrame();
    EXPECT_LE(cache.Bytes(), Budget);
}

TEST_F(TextureCacheTest, TheLeastRecentlyDrawnPictureIsFreedFirst) {
    TextureCache cache(renderer, data.path, Budget);
    for (int i : {0, 1, 2, 0, 3}) { // p0 drawn again after p1 and p2: p1 goes for p3
        cache.BeginFrame();
        cache.Get(Name(i));
    }
    RemoveFiles({0, 1, 2, 3});
    cache.BeginFrame();
    EXPECT_EQ(cache.Get(Name(1)), nullptr); // freed, and its file is gone
    for (int i : {0, 2, 3}) EXPECT_EQ(RedDrawn(cache.Get(Name(i))), Red(i)) << Name(i);
}

} // namespace
} // namespace kerno
