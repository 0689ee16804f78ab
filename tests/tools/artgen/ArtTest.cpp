/*
 * Checks the generated artwork in two ways: the layout and naming functions are called directly,
 * and the picture files on disk are opened and compared with the generator's constants. PngSize()
 * and IsJpeg() serve the file checks, reporting an unreadable file as a plain mismatch so the test
 * can go on to the next name. The lists of codes come from the same functions the generator
 * offers, so a new code without a picture fails here.
 */
#include "tools/artgen/Brand.h"
#include "tools/artgen/CardExtras.h"
#include "tools/artgen/CardShape.h"
#include "tools/artgen/Emoji.h"
#include "tools/artgen/Felt.h"
#include "tools/artgen/Flags.h"
#include "tools/artgen/FrenchCards.h"
#include "tools/artgen/Portraits.h"
#include "tools/artgen/UnoCards.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace kerno::art {
namespace {

// A relative path, so the tests must run from the directory that contains assets/.
const std::string kImages = "assets/images/";

TEST(PipLayoutTest, NumberCardsCarryTheirPipsWithoutCrowding) {
    for (int rank = 2; rank <= 10; ++rank) {
        SCOPED_TRACE(rank);
        const std::vector<Pip> pips = PipLayout(rank);
        // Stops the test on a wrong count, before the positions are examined.
        ASSERT_EQ(pips.size(), size_t(rank));
        for (size_t i = 0; i < pips.size(); ++i) {
            // Pip positions are fractions of the card and mark the pip's centre, so they are
            // scaled to pixels and half a pip is added or taken away for the edges.
            const double x = pips[i].x * kCardW, y = pips[i].y * kCardH;
            // Inside the card, clear of the corner indices (48 px wide, 80 px high), lower half upside down.
            EXPECT_GE(x - kPipSize / 2, 48 - 1e-9);
            EXPECT_LE(x + kPipSize / 2, kCardW - 48 + 1e-9);
            EXPECT_GE(y - kPipSize / 2, 0);
            EXPECT_LE(y + kPipSize / 2, kCardH);
            // A pip exactly on the middle line, y = 0.5, stays upright.
            EXPECT_EQ(pips[i].flipped, pips[i].y > 0.5);
            // Starting at i + 1 looks at each pair once and never compares a pip with itself.
            for (size_t j = i + 1; j < pips.size(); ++j) {
                const double dx = std::abs(x - pips[j].x * kCardW), dy = std::abs(y - pips[j].y * kCardH);
                // Two pips may share a row or a column, as long as they are a pip's size apart
                // along the other axis. Half a pixel of overlap is tolerated.
                EXPECT_TRUE(dx >= kPipSize - 0.5 || dy >= kPipSize - 0.5) << "pips " << i << " and " << j;
            }
        }
    }
    // Ranks on either side of 2 to 10 have no pip layout and give an empty list.
    EXPECT_TRUE(PipLayout(1).empty());
    EXPECT_TRUE(PipLayout(11).empty());
}

TEST(CardCodesTest, NamesFollowTheGameCodes) {
    const std::vector<std::string> french = FrenchCodes();
    // The set drops duplicates, so this counts distinct codes.
    EXPECT_EQ(std::set<std::string>(french.begin(), french.end()).size(), 52u);
    for (const char* code : {"2C", "10P", "VK", "DP", "RT", "1T"})
        EXPECT_NE(std::find(french.begin(), french.end(), code), french.end()) << code;

    const std::vector<std::string> uno = UnoCodes();
    // An assertion rather than an expectation, because the fixed positions below index up to 53.
    ASSERT_EQ(uno.size(), 54u);
    // The positions pin the order: 13 codes per colour put B at 0 to 12 and start G at 13, the
    // fourth colour ends at 51, and the two W codes follow at 52 and 53.
    const std::pair<size_t, const char*> unoAt[] = {{0, "B0"},  {12, "BT"}, {13, "G0"},
                                                    {51, "YT"}, {52, "WC"}, {53, "WF"}};
    for (auto [index, code] : unoAt) EXPECT_EQ(uno[index], code);

    // Codes use the French letters while the corner shows the English ones, so "V" is printed as
    // "J" and "1" as "A".
    const std::pair<const char*, const char*> corner[] = {{"2", "2"}, {"10", "10"}, {"V", "J"},
                                                          {"D", "Q"}, {"R", "K"},   {"1", "A"}};
    for (auto [rank, index] : corner) EXPECT_EQ(CornerIndex(rank), index) << rank;
}

// Width and height of a committed PNG, or {0, 0} when it cannot be read.
std::pair<int, int> PngSize(const std::string& path) {
    // On failure cairo returns a surface in an error state, not a null pointer. The status
    // therefore has to be checked before the size is read.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::pair<int, int> size{0, 0};
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
        size = {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    // Needed on the failure path too; cairo accepts an error surface here.
    cairo_surface_destroy(s);
    return size;
}

bool IsJpeg(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    unsigned char head[3] = {};
    f.read(reinterpret_cast<char*>(head), 3);
    // A missing file or one shorter than three bytes leaves the stream failed, so the result is
    // false. Only the opening marker is compared; the picture itself is not decoded.
    return f && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff;
}

// The committed pictures are the ones the game looks up by name; a missing or misnamed file only
// shows at run time as an empty card or avatar.
TEST(CommittedArtTest, EveryPictureTheGameNamesIsThere) {
    const std::pair<int, int> card{kCardW, kCardH};
    for (const std::string& code : FrenchCodes())
        EXPECT_EQ(PngSize(kImages + "cards/" + code + ".png"), card) << code;
    for (const std::string& code : UnoCodes())
        EXPECT_EQ(PngSize(kImages + "uno/" + code + ".png"), card) << code;
    // Backs are numbered from 1, while the glows further down start at 0.
    for (int i = 1; i <= kBackCount; ++i) {
        EXPECT_EQ(PngSize(kImages + "backs/Back" + std::to_string(i) + ".png"), card);
        EXPECT_EQ(PngSize(kImages + "backs/UnoBack" + std::to_string(i) + ".png"), card);
    }
    // The glow reaches past the card on both sides, so the margin counts twice in each direction.
    const std::pair<int, int> glow{kCardW + 2 * kGlowMargin, kCardH + 2 * kGlowMargin};
    for (int i = 0; i < kGlowCount; ++i)
        EXPECT_EQ(PngSize(kImages + "glows/Glow" + std::to_string(i) + ".png"), glow);
    for (char suit : std::string("CPKT"))
        EXPECT_EQ(PngSize(kImages + "trumps/" + suit + ".png"), std::make_pair(128, 128));

    for (auto [prefix, count] : {std::pair{"MR", kMenPictures}, std::pair{"WR", kWomenPictures}})
        for (int i = 1; i <= count; ++i) {
            // Numbered on three digits: "MR007.jpg".
            const std::string number = std::to_string(i);
            // Fills up to three digits with zeros: 7 gets "00" and 123 gets nothing. The std::min
            // keeps the unsigned subtraction from wrapping round when a number has four digits or
            // more.
            const std::string name =
                prefix + std::string(3 - std::min<std::size_t>(number.size(), 3), '0') + number + ".jpg";
            EXPECT_TRUE(IsJpeg(kImages + "Robot/" + name)) << name;
        }
    EXPECT_EQ(PngSize(kImages + "Auto.png"), std::make_pair(kPortraitSize, kPortraitSize));

    const std::pair<int, int> badge{kBadgeSize, kBadgeSize};
    for (const std::string& code : FlagCodes())
        EXPECT_EQ(PngSize(kImages + "Flag/" + code + ".png"), badge) << code;
    // The loop above can only check what FlagCodes() lists. These codes are written out so that
    // dropping one from the list together with its picture still fails.
    for (const char* code : {"FR", "SA", "MA", "DZ", "TN", "EG", "LB", "US", "GB"})
        EXPECT_TRUE(std::filesystem::exists(kImages + "Flag/" + code + ".png")) << code;
    EXPECT_EQ(PngSize(kImages + "Flag_AI.png"), badge);

    EXPECT_EQ(PngSize(kImages + "ui/Logo.png"), std::make_pair(kLogoW, kLogoH));
    EXPECT_EQ(PngSize(kImages + "ui/Icon.png"), std::make_pair(kIconSize, kIconSize));
    for (int i = 1; i <= kSpinnerFrames; ++i)
        EXPECT_EQ(PngSize(kImages + "ui/Loading" + std::to_string(i) + ".png"),
                  std::make_pair(kSpinnerSize, kSpinnerSize));
    for (const char* ending : {"Win", "Lose"})
        EXPECT_EQ(PngSize(kImages + "particles/" + ending + ".png"),
                  std::make_pair(kParticleSize, kParticleSize));
    for (int i = 1; i <= kFeltCount; ++i)
        EXPECT_TRUE(IsJpeg(kImages + "backgrounds/Background" + std::to_string(i) + ".jpg"));
    // Each emoji number needs two pictures, the emoji itself and a particle, in different sizes.
    for (int i = 1; i <= kEmojiCount; ++i) {
        EXPECT_EQ(PngSize(kImages + "emoji/Emoji" + std::to_string(i) + ".png"),
                  std::make_pair(kEmojiSize, kEmojiSize));
        EXPECT_EQ(PngSize(kImages + "particles/Particle" + std::to_string(i) + ".png"),
                  std::make_pair(kParticleSize, kParticleSize));
    }
}

} // namespace
} // namespace kerno::art
