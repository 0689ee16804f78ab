/*
 * Draws small scenes into an in-memory canvas and reads single pixels back to check placement,
 * pictures, fades, text and PNG output. The fixture writes two test pictures into a temporary
 * folder, builds a canvas over that folder and gives the scene the canvas's view size. A test then
 * adds nodes, calls Render and probes colours, so a node change shows only after another Render.
 * The canvas lives as long as its test, which is why repeated frames also exercise the pictures
 * and fades it keeps between them. The view test stands apart and builds one canvas for each
 * shape.
 */
#include "platform/soft/SoftCanvas.h"

#include "platform/sdl/PictureLoader.h"
#include "tests/base/TempDataDir.h"
#include "ui/Image.h"
#include "ui/Node.h"
#include "ui/Scene.h"
#include "ui/Text.h"

#include <SDL_image.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace kerno {
namespace {

// A 480 × 270 canvas shows the 1920 × 1080 view at a quarter: design point (x, y) from the view's
// centre, y up, lands on canvas pixel (240 + x / 4, 135 - y / 4).
class SoftCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes the test body be skipped, so no test runs with half a
        // fixture.
        ASSERT_TRUE(fonts.Open());
        // "halves": left half yellow, right half magenta, 8 × 4 pixels.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 0, 255));
        // Repaints columns 4 to 7 over the yellow fill, so the two halves meet exactly at the
        // middle.
        SDL_Rect right{4, 0, 4, 4};
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 255, 0, 255, 255));
        // Nodes name this picture "halves", without folder or extension; the canvas finds the file
        // under data.path.
        ASSERT_EQ(IMG_SavePNG(s, (data.path / "halves.png").c_str()), 0);
        SDL_FreeSurface(s);
        // "photo": an opaque picture (no alpha channel), blue, 64 × 32.
        SDL_Surface* photo = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 24, SDL_PIXELFORMAT_RGB24);
        SDL_FillRect(photo, nullptr, SDL_MapRGB(photo->format, 0, 0, 255));
        // JPEG is lossy, so the blue read back is only near (0, 0, 255); the tolerance in
        // ExpectColour absorbs that.
        ASSERT_EQ(IMG_SaveJPG(photo, (data.path / "photo.jpg").c_str(), 95), 0);
        SDL_FreeSurface(photo);
        canvas = std::make_unique<SoftCanvas>(480, 270, fonts, data.path);
        ASSERT_TRUE(canvas->IsValid());
        // Must come before any drawing: the scene lays its nodes out in the canvas's own view,
        // here 1920 × 1080 for 480 × 270 pixels.
        scene.SetViewSize(canvas->Draw().ViewSize());
        // An image without a sprite paints a plain colour. On the root it fills the view, so a
        // bare spot reads as Background and not as the black that BeginFrame clears to.
        scene.Root().image = std::make_unique<Image>();
        scene.Root().color = Background;
    }

    // The position is relative to the parent's centre, as with "wide" inside "clip". The parent
    // keeps the node, and the returned reference lets a test change it between frames.
    Node& Add(Node& parent, const char* name, Vec2 at, Vec2 size, Color color, std::string sprite = "") {
        Node* n = parent.CreateChild(name);
        n->position = {at.x, at.y, 0};
        n->size = size;
        n->color = color;
        n->image = std::make_unique<Image>();
        n->image->sprite = std::move(sprite);
        return *n;
    }

    // Clears to opaque black before drawing, so nothing of the previous frame's pixels can satisfy
    // a probe. What the canvas keeps for reuse is not reset.
    void Render() {
        canvas->Draw().BeginFrame({0, 0, 0, 1});
        scene.Draw(canvas->Draw());
    }

    // The colour at a design point, compared channel by channel.
    void ExpectColour(Vec2 at, Color want, const char* what) {
        // For example (-600, 300) reads pixel (240 - 150, 135 - 75) = (90, 60). The casts drop
        // fractions, so probes should stay a few design units away from edges.
        Color got = canvas->PixelAt(int(240 + at.x / 4), int(135 - at.y / 4));
        // 0.06 is about 15 steps of 255, wide enough for rounding and JPEG loss yet far smaller
        // than the gaps between the test colours. Alpha is not compared.
        EXPECT_NEAR(got.r, want.r, 0.06) << what;
        EXPECT_NEAR(got.g, want.g, 0.06) << what;
        EXPECT_NEAR(got.b, want.b, 0.06) << what;
    }

    static constexpr Color Background{0.1f, 0.3f, 0.2f, 1};
    static constexpr Color Yellow{1, 1, 0, 1}, Magenta{1, 0, 1, 1};
    // Members are destroyed in reverse order, so the canvas goes before the fonts and the folder
    // it was built with. Keep this order.
    TempDataDir data;
    FontLibrary fonts;
    std::unique_ptr<SoftCanvas> canvas;
    Scene scene{"Test"};
};

// One frame holds all the nodes. Where two overlap, as "turned" does with the lower edge of
// "picture", the probes avoid the shared area.
TEST_F(SoftCanvasTest, PanelsPicturesFillsAndClipsLandWhereTheTreeSays) {
    Node& root = scene.Root();
    Add(root, "panel", {-600, 300}, {400, 200}, {1, 0, 0, 1});
    Add(root, "missing", {600, 300}, {400, 200}, {0, 0, 1, 1}, "no/such/picture");
    Add(root, "picture", {-600, -200}, {400, 200}, {1, 1, 1, 1}, "halves");
    Add(root, "mirrored", {-100, -200}, {400, 200}, {1, 1, 1, 1}, "halves").mirror = true;
    Node& radial = Add(root, "radial", {500, -200}, {400, 200}, {1, 1, 1, 1}, "halves");
    radial.image->fillMethod = FillMethod::Radial;
    radial.image->fillAmount = 0.5f;
    // Turned by 90 degrees, the 400 × 100 box stands 100 wide and 400 tall around y = -420, so the
    // probes at -480 and -360 fall on either side of its middle.
    Node& turned = Add(root, "turned", {-600, -420}, {400, 100}, {1, 1, 1, 1}, "halves");
    turned.rotation = 90; // counter-clockwise: the left half ends at the bottom
    // Alpha 0 hides the clip node itself but not its child. It spans x from -100 to 100 while the
    // child reaches 400, so the probe at x = 200 shows Background only if the clip cuts.
    Node& clip = Add(root, "clip", {0, 300}, {200, 200}, {1, 1, 1, 0});
    clip.clipChildren = true;
    Add(clip, "wide", {0, 0}, {800, 100}, {0, 1, 1, 1});
    // 100 × 30 canvas pixels from (265, 225), corners of 10 pixels.
    Add(root, "rounded", {300, -420}, {400, 120}, {1, 0, 0, 1}).image->cornerRadius = 40;
    Render();

    ExpectColour({-600, 300}, {1, 0, 0, 1}, "panel");
    ExpectColour({-850, 300}, Background, "outside the panel");
    ExpectColour({600, 300}, {0, 0, 1, 1}, "a missing picture shows its colour");
    ExpectColour({-700, -200}, Yellow, "picture, left half");
    ExpectColour({-500, -200}, Magenta, "picture, right half");
    ExpectColour({-200, -200}, Magenta, "mirrored, left half");
    ExpectColour({0, -200}, Yellow, "mirrored, right half");
    ExpectColour({600, -200}, Magenta, "half a turn clockwise from the top covers the right side");
    ExpectColour({400, -150}, Background, "the left side stays empty");
    ExpectColour({-600, -480}, Yellow, "turned, bottom");
    ExpectColour({-600, -360}, Magenta, "turned, top");
    ExpectColour({0, 300}, {0, 1, 1, 1}, "inside the clip");
    ExpectColour({200, 300}, Background, "the child is cut at the clip's edge");
    // These are the outermost pixels of the box: 265 + 100 - 1 = 364 and 225 + 30 - 1 = 254.
    for (SDL_Point corner : {SDL_Point{265, 225}, {364, 225}, {364, 254}, {265, 254}}) {
        EXPECT_NEAR(canvas->PixelAt(corner.x, corner.y).r, Background.r, 0.06) << "cut corner " << corner.x;
        // Five pixels inwards on both axes is about 7 pixels from the centre of the corner's arc,
        // inside its radius of 10. The corner itself is about 14 away and so must be cut.
        int inX = corner.x < 300 ? corner.x + 5 : corner.x - 5,
            inY = corner.y < 240 ? corner.y + 5 : corner.y - 5;
        EXPECT_GT(canvas->PixelAt(inX, inY).r, 0.94f) << "inside the corner " << corner.x << "," << corner.y;
    }
}

TEST_F(SoftCanvasTest, LargePicturesStayRightFrameAfterFrameAndFade) {
    Node& big = Add(scene.Root(), "big", {-400, 0}, {1000, 800}, {1, 1, 1, 1}, "halves");
    Node& photo = Add(scene.Root(), "photo", {500, 0}, {800, 800}, {1, 1, 1, 1}, "photo");
    // The picture has no alpha channel of its own, so the second pass shows that the node's
    // opacity still reaches it, even when its stretched copy is reused.
    for (float opacity : {1.f, 0.5f}) {
        photo.opacity = opacity;
        Render(); // the second frame reuses what the first one stretched
        ExpectColour({-700, 0}, Yellow, "large picture, left half");
        ExpectColour({-100, 0}, Magenta, "large picture, right half");
        // Halfway between Background (0.1, 0.3, 0.2) and blue is (0.05, 0.15, 0.6).
        Color blue{0, 0, 1, 1},
            half{(Background.r + blue.r) / 2, (Background.g + blue.g) / 2, (Background.b + blue.b) / 2, 1};
        ExpectColour({500, 0}, opacity == 1 ? blue : half, "an opaque photo still fades");
    }
    big.size = {1200, 800}; // a new size is stretched anew
    Render();
    // The old left edge was at -400 - 500 = -900 and the new one is at -1000, so a copy kept at
    // the old size would leave this point uncovered.
    ExpectColour({-950, 0}, Yellow, "resized, left edge");
}

// Turned and small pictures are stretched once and kept too: the next frame must show the same
// pixels, and a new angle, size or mirroring must not be served from what was kept.
TEST_F(SoftCanvasTest, TurnedPicturesStayRightFrameAfterFrame) {
    Node& card = Add(scene.Root(), "card", {0, 0}, {400, 200}, {1, 1, 1, 1}, "halves");
    // Samples every third pixel in a window larger than the turned card, which covers about x 215
    // to 265 and y 85 to 185, so changes just outside its edges are noticed too.
    auto pixels = [this] {
        std::vector<Color> all;
        for (int y = 60; y < 210; y += 3)
            for (int x = 160; x < 320; x += 3) all.push_back(canvas->PixelAt(x, y));
        return all;
    };
    card.rotation = 90; // counter-clockwise: the left half ends at the bottom
    Render();
    std::vector<Color> first = pixels();
    Render();
    std::vector<Color> second = pixels();
    ASSERT_EQ(first.size(), second.size());
    // Compared exactly, without the tolerance of ExpectColour: a reused copy must give identical
    // values.
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_TRUE(first[i].r == second[i].r && first[i].g == second[i].g && first[i].b == second[i].b)
            << "sample " << i << " changed on the second frame";
    ExpectColour({0, -120}, Yellow, "turned, left half below");
    ExpectColour({0, 120}, Magenta, "turned, right half above");
    struct Case {
        float rotation;
        Vec2 size;
        bool mirror;
        Vec2 yellowAt, magentaAt;
    } cases[] = {
        {-90, {400, 200}, false, {0, 120}, {0, -120}},
        {-90, {400, 200}, true, {0, -120}, {0, 120}},
        {-90, {600, 100}, false, {0, 250}, {0, -250}},
        {0, {600, 100}, false, {-250, 0}, {250, 0}},
    };
    // The cases run on one canvas, each after copies of the earlier ones were made. In the
    // 600-long cases the probes at 250 lie beyond the 200 that the 400-long card reached, so an
    // old size would show Background.
    for (const Case& c : cases) {
        card.rotation = c.rotation;
        card.size = c.size;
        card.mirror = c.mirror;
        // The first frame after a change must not use an old copy; the second may reuse the new
        // one.
        for (int frame = 0; frame < 2; ++frame) {
            Render();
            ExpectColour(c.yellowAt, Yellow, "yellow half");
            ExpectColour(c.magentaAt, Magenta, "magenta half");
        }
    }
}

TEST_F(SoftCanvasTest, PicturesDecodedAheadAreTheOnesDrawn) {
    {
        // The missing name and the repeated one must not keep "halves" from being handed over. The
        // loader is destroyed before anything is drawn, so the canvas must not depend on it.
        PictureLoader ahead(data.path, {"halves", "no/such/picture", "halves"});
        ahead.HandTo(canvas->Draw());
    }
    std::filesystem::remove(data.path / "halves.png"); // from now on only the decoded copy exists
    Add(scene.Root(), "picture", {0, 0}, {400, 200}, {1, 1, 1, 1}, "halves");
    Render();
    ExpectColour({-100, 0}, Yellow, "left half");
    ExpectColour({100, 0}, Magenta, "right half");
}

// One side stays at 1920 or 1080 and the other grows. 480 × 360 is at a quarter by width, so the
// height becomes 360 × 4 = 1440; 640 × 270 is at a quarter by height, so the width becomes 2560.
TEST(SoftCanvasViewTest, TheViewWidensOrHeightensToTheCanvasShape) {
    FontLibrary fonts;
    TempDataDir data;
    struct Case {
        int w, h;
        Vec2 view;
    } cases[] = {{480, 270, {1920, 1080}}, {480, 360, {1920, 1440}}, {640, 270, {1080 * 640 / 270.f, 1080}}};
    for (const Case& c : cases) {
        SoftCanvas canvas(c.w, c.h, fonts, data.path);
        EXPECT_NEAR(canvas.Draw().ViewSize().x, c.view.x, 0.5) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas.Draw().ViewSize().y, c.view.y, 0.5) << c.w << "x" << c.h;
        Scene scene("View");
        scene.SetViewSize(canvas.Draw().ViewSize());
        // Two squares pinned to opposite corners of the view must touch the canvas corners.
        for (Vec2 corner : {Vec2{0, 1}, Vec2{1, 0}}) {
            Node* n = scene.Root().CreateChild("corner");
            // Equal anchor and pivot put the square's own corner on the view's corner, so it lies
            // wholly inside. With y up, (0, 1) is top left and (1, 0) bottom right.
            n->anchor = n->pivot = corner;
            n->size = {100, 100};
            n->color = {1, 0, 0, 1};
            n->image = std::make_unique<Image>();
        }
        canvas.Draw().BeginFrame({0, 0, 0, 1});
        scene.Draw(canvas.Draw());
        EXPECT_GT(canvas.PixelAt(1, 1).r, 0.9f) << "top left of " << c.w << "x" << c.h;
        EXPECT_GT(canvas.PixelAt(c.w - 2, c.h - 2).r, 0.9f) << "bottom right of " << c.w << "x" << c.h;
        // This root has no image, so the middle keeps the black clear colour.
        EXPECT_LT(canvas.PixelAt(c.w / 2, c.h / 2).r, 0.1f) << "centre of " << c.w << "x" << c.h;
    }
}

TEST_F(SoftCanvasTest, TextIsDrawnInItsBoxAndColour) {
    Node* label = scene.Root().CreateChild("label");
    label->size = {800, 120};
    label->color = {1, 1, 1, 1};
    label->text = std::make_unique<Text>();
    label->text->text = "<color=#FF0000>Kerno</color> 400";
    label->text->fontSize = 80;
    Render();

    int red = 0, white = 0, outside = 0;
    for (int y = 0; y < 270; ++y)
        for (int x = 0; x < 480; ++x) {
            Color c = canvas->PixelAt(x, y);
            // The 800 × 120 box is 200 × 30 pixels around (240, 135), hence 140 to 340 and 120 to
            // 150.
            bool inBox = x >= 140 && x < 340 && y >= 120 && y < 150;
            // Red and white both have a high red channel, while Background has 0.1. Green then
            // tells them apart, and softened glyph edges may count as neither.
            bool lit = c.r > 0.8f;
            if (lit && !inBox) ++outside;
            if (lit && inBox && c.g < 0.2f) ++red;
            if (lit && inBox && c.g > 0.8f && c.b > 0.8f) ++white;
        }
    EXPECT_GT(red, 40) << "the tagged word in red";
    EXPECT_GT(white, 40) << "the rest in the node's colour";
    EXPECT_EQ(outside, 0) << "nothing lit outside the label's box";
}

// A large faded run is faded once and kept: the next frame shows the same pixels (but for the
// rounding of one step in 255), and a new fade is not served from the kept one.
TEST_F(SoftCanvasTest, FadedLargeTextStaysRightFrameAfterFrame) {
    Node* sign = scene.Root().CreateChild("sign");
    sign->size = {800, 800};
    sign->color = {1, 1, 1, 1};
    sign->text = std::make_unique<Text>();
    sign->text->text = "K";
    sign->text->fontSize = 600;
    // The peak is taken where a stroke covers a pixel fully, so softened edges do not matter.
    auto brightest = [this] {
        float most = 0;
        for (int y = 40; y < 230; ++y)
            for (int x = 140; x < 340; ++x) most = std::max(most, canvas->PixelAt(x, y).r);
        return most;
    };
    // Above any channel value, so the first opacity passes the comparison with the one before.
    float last = 2;
    for (float opacity : {0.75f, 0.25f}) {
        sign->opacity = opacity;
        Render();
        float first = brightest();
        Render(); // the fade is kept from this frame on
        EXPECT_NEAR(brightest(), first, 1.5 / 255) << "opacity " << opacity;
        Render();
        EXPECT_NEAR(brightest(), first, 1.5 / 255) << "opacity " << opacity;
        // White over Background's 0.1 gives 0.1 + 0.9 × 0.75 = 0.775, then 0.325 at a quarter.
        EXPECT_NEAR(first, Background.r + (1 - Background.r) * opacity, 0.03) << "opacity " << opacity;
        EXPECT_LT(first, last) << "a lower opacity is drawn fainter";
        last = first;
    }
}

TEST_F(SoftCanvasTest, PngHoldsWhatWasDrawn) {
    Add(scene.Root(), "panel", {0, 0}, {960, 540}, {1, 1, 0, 1});
    Render();
    std::filesystem::path file = data.path / "shot.png";
    ASSERT_TRUE(canvas->SavePng(file));
    SDL_Surface* read = IMG_Load(file.c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->w, 480);
    EXPECT_EQ(read->h, 270);
    // Fixes the byte order to R, G, B, A whatever format the PNG loads as, so the offsets 0 and 2
    // below mean red and blue.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    auto* px = static_cast<Uint8*>(rgba->pixels);
    // Rows are stepped by pitch, since a surface may pad them beyond width × 4.
    auto at = [&](int x, int y) { return px + y * rgba->pitch + x * 4; };
    EXPECT_EQ(at(240, 135)[0], 255);
    EXPECT_EQ(at(240, 135)[2], 0) << "centre yellow";
    EXPECT_LT(at(10, 10)[0], 60) << "corner keeps the background";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(read);
    // Saving into a folder that does not exist must report failure, not create the folder.
    EXPECT_FALSE(canvas->SavePng(data.path / "no" / "such" / "folder.png"));
}

} // namespace
} // namespace kerno
