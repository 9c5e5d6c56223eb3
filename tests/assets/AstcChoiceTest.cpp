// The build's choice of ASTC footprint: the largest blocks that keep 40 dB, judged on the
// premultiplied pixels the renderer blends.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/assetbuild/Astc.h"

namespace assetbuild {
namespace {

Image filled(int w, int h, uint8_t (*channel)(int x, int y, int c)) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                img.pixel(x, y)[c] = channel(x, y, c);
    return img;
}

TEST(AstcChoice, FlatOrInvisibleColourTakesTheLargestBlocks) {
    struct {
        const char* what;
        Image picture;
    } cases[] = {
        {"one colour", filled(50, 30, [](int, int, int c) { return uint8_t(c == 3 ? 255 : 90); })},
        // Noise under alpha 0 never shows, so it must not cost a finer footprint.
        {"noise under zero alpha",
         filled(50, 30, [](int x, int y, int c) { return uint8_t(c == 3 ? 0 : x * 37 ^ y * 91); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AstcChoice choice;
        std::string error;
        ASSERT_TRUE(chooseAstc(c.picture, choice, error)) << error;
        EXPECT_EQ(choice.texture.blockW, 12);
        EXPECT_EQ(choice.texture.blockH, 12);
        EXPECT_GE(choice.psnr, kMinAstcPsnr);
        EXPECT_EQ(choice.texture.blocks.size(), 5u * 3u * 16u);
    }
}

TEST(AstcChoice, DetailTakesFinerBlocksAndKeepsTheBound) {
    // Hard-edged stripes of a few pixels: too busy for the largest blocks.
    Image stripes = filled(64, 64, [](int x, int y, int c) {
        return uint8_t(c == 3 ? 255 : ((x / 3 + y / 5 + c) % 3) * 120);
    });
    AstcChoice choice;
    std::string error;
    ASSERT_TRUE(chooseAstc(stripes, choice, error)) << error;
    EXPECT_LT(choice.texture.blockW * choice.texture.blockH, 144);
    EXPECT_GE(choice.psnr, kMinAstcPsnr);

    // The PSNR reported is the one measured on the texture kept.
    Image back;
    ASSERT_TRUE(decompressAstc(choice.texture, back, error)) << error;
    EXPECT_DOUBLE_EQ(psnr(premultiplied(stripes), back), choice.psnr);
}

// The build compresses a picture once in the footprint the last search recorded, and searches
// again only when that no longer keeps the bound.
TEST(AstcChoice, ARecordedFootprintIsMeasuredAgain) {
    Image stripes = filled(64, 64, [](int x, int y, int c) {
        return uint8_t(c == 3 ? 255 : ((x / 3 + y / 5 + c) % 3) * 120);
    });
    AstcChoice searched, again, coarse;
    std::string error;
    ASSERT_TRUE(chooseAstc(stripes, searched, error)) << error;
    Footprint f{};
    std::string word =
        std::to_string(searched.texture.blockW) + "x" + std::to_string(searched.texture.blockH);
    ASSERT_TRUE(parseFootprint(word, f)) << word;
    EXPECT_EQ(tryAstc(stripes, f, again, error), 1) << error;
    EXPECT_DOUBLE_EQ(again.psnr, searched.psnr);
    EXPECT_EQ(tryAstc(stripes, {12, 12}, coarse, error), 0) << error;

    for (const char* bad : {"3x3", "12x", "x8", "10x8 ", ""})
        EXPECT_FALSE(parseFootprint(bad, f)) << bad;
}

}  // namespace
}  // namespace assetbuild
