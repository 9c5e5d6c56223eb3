/*
 * Follows a picture from SVG to atlas: rasterised, converted from cairo's premultiplied words to
 * straight RGBA, trimmed to its visible part, then packed into a texture with a plist description.
 * Each stage is tested alone on small images whose answers can be worked out by hand, so a failure
 * points at one stage. Only the rasterising tests touch files; the others build their images in
 * memory with withOpaque or solidFrame.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>

#include "tests/support/TreePaths.h"
#include "tools/assetbuild/Atlas.h"
#include "tools/assetbuild/Frame.h"
#include "tools/assetbuild/Svg.h"

using namespace assetbuild;

namespace {

// Alpha 1 is the faintest a pixel can be without vanishing, so the trimming tests fail if the
// bounds start from any higher threshold.
Image withOpaque(int w, int h, std::initializer_list<std::pair<int, int>> points) {
    Image img(w, h);
    for (auto [x, y] : points)
        img.pixel(x, y)[3] = 1;
    return img;
}

TEST(Trim, KeepsTheSmallestRectangleHoldingAnyAlpha) {
    struct Case {
        const char* what;
        Image img;
        IntRect expected;
    };
    // Rectangles are x, y, width, height. In the third case x runs from 1 to 6 and y from 1 to 4,
    // giving 6 x 4 at (1, 1). A wholly transparent image still yields one pixel, so no frame is
    // ever empty.
    const Case cases[] = {
        {"one pixel inside", withOpaque(8, 6, {{3, 2}}), {3, 2, 1, 1}},
        {"opposite corners", withOpaque(8, 6, {{0, 5}, {7, 0}}), {0, 0, 8, 6}},
        {"a row and a column", withOpaque(8, 6, {{1, 4}, {6, 4}, {4, 1}}), {1, 1, 6, 4}},
        {"wholly transparent", Image(8, 6), {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opaqueBounds(c.img), c.expected) << c.what;
        TrimmedFrame f = trimFrame(c.img);
        EXPECT_EQ(f.originalWidth, 8);
        EXPECT_EQ(f.originalHeight, 6);
        // The offset and the cropped size together must restate the bounds, since they are what
        // puts the frame back in its place within the original 8 x 6.
        EXPECT_EQ(IntRect({f.offsetX, f.offsetY, f.pixels.width, f.pixels.height}), c.expected)
            << c.what;
    }
}

TEST(Trim, CropsThePixelsNotJustTheRectangle) {
    Image img(5, 4);
    uint8_t* p = img.pixel(3, 2);
    p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 200;
    // The faint pixel at (1, 1) and the coloured one at (3, 2) span 3 x 2, so the coloured one
    // must land at (2, 1) of the crop.
    img.pixel(1, 1)[3] = 5;
    TrimmedFrame f = trimFrame(img);
    // These stop the test on a wrong size, because the pixel read below would then lie outside the
    // image.
    ASSERT_EQ(f.pixels.width, 3);
    ASSERT_EQ(f.pixels.height, 2);
    const uint8_t* q = f.pixels.pixel(2, 1);
    EXPECT_EQ(std::vector<uint8_t>(q, q + 4), (std::vector<uint8_t>{10, 20, 30, 200}));
}

// A standalone picture keeps two transparent pixels around its content where it has them, and is
// described as trimmed only where that leaves out a quarter of its pixels or more.
TEST(Trim, APictureKeepsABorderAndIsTrimmedOnlyWhereItPays) {
    Image wide(20, 20);
    for (int y = 3; y < 17; ++y)  // 18 x 18 with its border: not worth it
        for (int x = 3; x < 17; ++x)
            wide.pixel(x, y)[3] = 255;
    // The border is cut off at the picture's edge. The pixel at (9, 5) has room on all sides and
    // gets 5 x 5 from (7, 3), while content in columns 0 to 1 and rows 0 to 3 grows only right and
    // down, to 4 x 6. The wide picture would keep 324 of 400 pixels, leaving out 19 percent, so
    // its line gives the full size.
    struct {
        const char* what;
        Image img;
        const char* line;
    } cases[] = {
        {"one pixel inside", withOpaque(20, 20, {{9, 5}}),
         "trim originalWidth 20 originalHeight 20 offsetX 7 offsetY 3 w 5 h 5\n"},
        {"against the top-left corner", withOpaque(20, 20, {{0, 0}, {1, 3}}),
         "trim originalWidth 20 originalHeight 20 offsetX 0 offsetY 0 w 4 h 6\n"},
        {"most of the picture", wide,
         "trim originalWidth 20 originalHeight 20 offsetX 0 offsetY 0 w 20 h 20\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureTrimLine(trimFrame(c.img, 2)), c.line) << c.what;
    // Half of the picture left out pays: 14 x 14 of 20 x 20 kept.
    EXPECT_EQ(pictureTrimLine(trimFrame(withOpaque(20, 20, {{5, 5}, {14, 14}}), 2)),
              "trim originalWidth 20 originalHeight 20 offsetX 3 offsetY 3 w 14 h 14\n");
}

TEST(Unpremultiply, GivesStraightRgbaInByteOrder) {
    struct Case {
        uint32_t argb;  // cairo's premultiplied native word
        uint8_t rgba[4];
    };
    // Each colour is scaled by 255 over alpha: 0x80 under alpha 0x80 returns to 0xff, and 0x20
    // under 0x40 is 127.5, which must round up to 0x80. Alpha 0 has no colour to recover and must
    // give zeros, not a division by zero.
    const Case cases[] = {
        {0xff336699, {0x33, 0x66, 0x99, 0xff}},
        {0x80800000, {0xff, 0x00, 0x00, 0x80}},  // half-transparent pure red
        {0x40202020, {0x80, 0x80, 0x80, 0x40}},
        {0x00000000, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Image out(1, 1);
        // cairo stores a pixel as a native-endian word, so passing the word's own bytes keeps the
        // input right on either byte order.
        unpremultiplyArgb32(reinterpret_cast<const unsigned char*>(&c.argb), 4, out);
        EXPECT_EQ(std::vector<uint8_t>(out.rgba.begin(), out.rgba.end()),
                  std::vector<uint8_t>(c.rgba, c.rgba + 4))
            << std::hex << c.argb;
    }
}

TEST(Rasterize, RendersAtTheSvgsOwnSizeWithStraightAlpha) {
    Image img;
    std::string error;
    ASSERT_TRUE(
        rasterizeSvg(std::string(tree::kFixtures) + "/art/atlas/demo/half_red.svg", img, error))
        << error;
    ASSERT_EQ(img.width, 10);
    ASSERT_EQ(img.height, 6);
    const uint8_t* inside = img.pixel(3, 2);
    // Premultiplied output would show a red of about 128 here, the same as the alpha.
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_NEAR(inside[3], 128, 1);
    EXPECT_EQ(img.pixel(0, 0)[3], 0);
    EXPECT_EQ(opaqueBounds(img), (IntRect{2, 1, 3, 4}));
}

TEST(Rasterize, ReportsFilesItCannotUse) {
    Image img;
    std::string error;
    EXPECT_FALSE(rasterizeSvg(std::string(tree::kFixtures) + "/no-such.svg", img, error));
    // The message must name the file, so that a failed build shows which source to look at.
    EXPECT_NE(error.find("no-such.svg"), std::string::npos) << error;
    // A size librsvg can only guess (a percentage) must not be made up.
    const char* unsized = "/tmp/mc_unsized.svg";
    FILE* f = std::fopen(unsized, "w");
    std::fputs("<svg xmlns='http://www.w3.org/2000/svg' width='100%' height='100%'/>", f);
    std::fclose(f);
    EXPECT_FALSE(rasterizeSvg(unsized, img, error));
    EXPECT_NE(error.find("needs width and height"), std::string::npos) << error;
    std::remove(unsized);
}

// The original size leaves 3 spare columns on the right and 1 spare row below, so it differs from
// the trimmed size even at offset zero: 30 x 20 at (4, 5) comes from 37 x 26. The shade fills all
// four channels, so any byte of the frame identifies it.
NamedFrame solidFrame(const std::string& name, int w, int h, int ox, int oy, uint8_t shade) {
    NamedFrame nf{name, {}};
    nf.frame.originalWidth = w + ox + 3;
    nf.frame.originalHeight = h + oy + 1;
    nf.frame.offsetX = ox;
    nf.frame.offsetY = oy;
    nf.frame.pixels = Image(w, h);
    for (size_t i = 0; i < nf.frame.pixels.rgba.size(); ++i)
        nf.frame.pixels.rgba[i] = shade;
    return nf;
}

uint64_t field(plist_t dict, const char* key) {
    uint64_t v = 0;
    plist_get_uint_val(plist_dict_get_item(dict, key), &v);
    return v;
}

// The description read back with libplist gives every frame's fields, and the texture holds the
// frame's pixels at the rectangle the description names.
TEST(AtlasBuild, DescriptionAndTextureAgree) {
    // The ampersand and the spaces check that names survive the XML escaping, and the two shades
    // tell the frames apart in the texture.
    std::vector<NamedFrame> frames = {solidFrame("b&c d.png", 30, 20, 4, 5, 90),
                                      solidFrame("a.png", 12, 40, 0, 0, 200)};
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas("demo.png", frames, atlas, error)) << error;
    plist_t root = nullptr;
    plist_from_xml(atlas.description.data(), uint32_t(atlas.description.size()), &root);
    ASSERT_NE(root, nullptr) << atlas.description;
    char* tex = nullptr;
    plist_get_string_val(plist_dict_get_item(root, "texture"), &tex);
    EXPECT_STREQ(tex, "demo.png");
    // libplist hands out a copy of the string, which the caller must free.
    std::free(tex);
    EXPECT_EQ(field(root, "width"), uint64_t(atlas.texture.width));
    EXPECT_EQ(field(root, "height"), uint64_t(atlas.texture.height));
    plist_t all = plist_dict_get_item(root, "frames");
    ASSERT_EQ(plist_dict_get_size(all), 2u);
    // Frames are looked up by name, so the test does not depend on the order or the places the
    // packer chose.
    for (const NamedFrame& nf : frames) {
        plist_t f = plist_dict_get_item(all, nf.name.c_str());
        ASSERT_NE(f, nullptr) << nf.name;
        EXPECT_EQ(field(f, "w"), uint64_t(nf.frame.pixels.width));
        EXPECT_EQ(field(f, "h"), uint64_t(nf.frame.pixels.height));
        EXPECT_EQ(field(f, "originalWidth"), uint64_t(nf.frame.originalWidth));
        EXPECT_EQ(field(f, "originalHeight"), uint64_t(nf.frame.originalHeight));
        EXPECT_EQ(field(f, "offsetX"), uint64_t(nf.frame.offsetX));
        EXPECT_EQ(field(f, "offsetY"), uint64_t(nf.frame.offsetY));
        int x = int(field(f, "x")), y = int(field(f, "y"));
        uint8_t shade = nf.frame.pixels.rgba[0];
        // The first and last pixels of the rectangle are read, so a frame that is shifted or cut
        // short shows up at one of its corners.
        EXPECT_EQ(atlas.texture.pixel(x, y)[0], shade) << nf.name;
        EXPECT_EQ(
            atlas.texture.pixel(x + nf.frame.pixels.width - 1, y + nf.frame.pixels.height - 1)[3],
            shade)
            << nf.name;
    }
    // Items fetched from a dictionary still belong to it, so only the root is freed, after the
    // last use of them.
    plist_free(root);
}

TEST(AtlasBuild, RefusesARepeatedFrameName) {
    Atlas atlas;
    std::string error;
    // The two frames differ in size, so it is the name alone that must cause the refusal.
    EXPECT_FALSE(buildAtlas(
        "demo.png", {solidFrame("x.png", 2, 2, 0, 0, 1), solidFrame("x.png", 3, 3, 0, 0, 1)}, atlas,
        error));
    EXPECT_NE(error.find("\"x.png\" given twice"), std::string::npos) << error;
}

}  // namespace
