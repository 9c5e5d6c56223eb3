// The web form's choice among WebP's kinds: whichever is smallest while the picture, decoded
// again, keeps 40 dB on the premultiplied pixels the renderer blends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/assetbuild/Astc.h"
#include "tools/assetbuild/Webp.h"

namespace assetbuild {
namespace {

// Flat discs with dark outlines and soft edges on transparency, as the atlases hold.
Image outlinedArt() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            double d = std::hypot(x % 32 - 16.0, y % 32 - 16.0);
            uint8_t* p = img.pixel(x, y);
            bool outline = d > 11 && d < 14;
            p[0] = outline ? 30 : uint8_t(200 + (x / 32) * 40);
            p[1] = outline ? 20 : uint8_t(90 + (y / 32) * 100);
            p[2] = outline ? 10 : 60;
            p[3] = uint8_t(std::clamp(255.0 * (15 - d), 0.0, 255.0));
        }
    return img;
}

// A painted background: smooth colour with fine grain, opaque.
Image paintedBackground() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = img.pixel(x, y);
            int grain = (x * 73 ^ y * 151) % 9;
            p[0] = uint8_t(60 + x + grain);
            p[1] = uint8_t(120 + y / 2 + grain);
            p[2] = uint8_t(200 - x / 2);
            p[3] = 255;
        }
    return img;
}

size_t smallestLossy(const Image& picture) {
    size_t best = SIZE_MAX;
    for (auto kind : {WebpSettings::Lossy, WebpSettings::LossySharp})
        for (int q = 0; q <= 100; q += 10) {
            std::vector<uint8_t> file;
            std::string error;
            Image back;
            EXPECT_TRUE(encodeWebp(picture, {kind, q}, file, error)) << error;
            EXPECT_TRUE(decodeWebp(file, back, error)) << error;
            if (psnr(premultiplied(picture), premultiplied(back)) >= kMinAstcPsnr)
                best = std::min(best, file.size());
        }
    return best;
}

TEST(WebpChoice, TheSmallestKindThatKeeps40dBDecodedAgain) {
    struct {
        const char* what;
        Image picture;
    } cases[] = {{"outlined art", outlinedArt()}, {"painted background", paintedBackground()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WebpChoice choice;
        std::string error;
        ASSERT_TRUE(chooseWebp(c.picture, choice, error)) << error;
        Image back;
        ASSERT_TRUE(decodeWebp(choice.file, back, error)) << error;
        EXPECT_GE(psnr(premultiplied(c.picture), premultiplied(back)), kMinAstcPsnr)
            << describe(choice.settings);
        std::vector<uint8_t> lossless;
        ASSERT_TRUE(encodeWebp(c.picture, {WebpSettings::Lossless, 0}, lossless, error));
        EXPECT_LE(choice.file.size(), lossless.size()) << describe(choice.settings);
        // Quality steps of 10 miss the search's exact lowest quality by a little.
        EXPECT_LE(double(choice.file.size()), 1.02 * double(smallestLossy(c.picture)))
            << describe(choice.settings);
    }
}

// The build encodes a picture once in the form the last search recorded (the report's word read
// back), and searches again only when that no longer keeps 40 dB.
TEST(WebpChoice, ARecordedFormReadsBackAndIsMeasuredAgain) {
    for (auto kind : {WebpSettings::Lossy, WebpSettings::LossySharp, WebpSettings::NearLossless})
        for (int level : {0, 7, 100}) {
            WebpSettings back;
            ASSERT_TRUE(parseWebpSettings(describe({kind, level}), back));
            EXPECT_EQ(back.kind, kind);
            EXPECT_EQ(back.level, level);
        }
    WebpSettings back;
    EXPECT_TRUE(parseWebpSettings("lossless", back));
    EXPECT_EQ(back.kind, WebpSettings::Lossless);
    for (const char* bad : {"lossy:101", "lossy:", "lossy:07", "near-lossless", "webp", ""})
        EXPECT_FALSE(parseWebpSettings(bad, back)) << bad;

    Image art = outlinedArt();
    WebpChoice searched, again, poor;
    std::string error;
    ASSERT_TRUE(chooseWebp(art, searched, error)) << error;
    ASSERT_TRUE(parseWebpSettings(describe(searched.settings), back));
    EXPECT_EQ(tryWebp(art, back, again, error), 1) << error;
    EXPECT_EQ(again.file, searched.file);
    EXPECT_EQ(tryWebp(art, {WebpSettings::Lossy, 0}, poor, error), 0) << error;
}

}  // namespace
}  // namespace assetbuild
