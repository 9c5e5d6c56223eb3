/*
 * Checks the ASTC file format and the way a compressed picture reaches a texture. Buffers made by
 * someTexture and fileOf go through the decoder whole and damaged, then onto disk as twins of
 * PNGs. The fixture tests read those twins through the cache and the background loader. A bad
 * header is logged while loading, damaged blocks only once takePixels unpacks them, so the log
 * counts are compared at set points in that order.
 */
#include "engine/resources/AstcFile.h"

#include <gtest/gtest.h>

#include "engine/resources/TextureCache.h"
#include "engine/resources/TextureLoader.h"

#include "ResourceFixture.h"

namespace engine::testing {
namespace {

// Blocks whose bytes differ everywhere, so that a shifted or truncated copy cannot pass.
AstcImage someTexture(int w, int h, int bw = 6, int bh = 5) {
    AstcImage img;
    img.width = w;
    img.height = h;
    img.blockW = bw;
    img.blockH = bh;
    // The four sizes must be set first, as expectedBytes works from them: 40 x 40 pixels in 6 x 5
    // blocks give 7 x 8 blocks of 16 bytes, 896 in all.
    img.blocks.resize(img.expectedBytes());
    // i * 7 alone repeats after 256 bytes; i / 251 breaks the repeat, so byte 256 is 1 where byte
    // 0 is 0.
    for (size_t i = 0; i < img.blocks.size(); ++i)
        img.blocks[i] = uint8_t(i * 7 + i / 251);
    return img;
}

// A failed encode marks the test as failed without stopping it, so the caller still gets whatever
// is in bytes.
std::vector<uint8_t> fileOf(const AstcImage& img) {
    std::vector<uint8_t> bytes;
    std::string why;
    EXPECT_TRUE(encodeAstcFile(img, bytes, why)) << why;
    return bytes;
}

TEST(AstcFile, RoundTripsBlocksAndSizesPartialBlocksIncluded) {
    // 13 x 7 pixels in 6 x 5 blocks: three blocks across, two down, the last ones partly outside.
    AstcImage img = someTexture(13, 7);
    EXPECT_EQ(img.blocks.size(), 3u * 2u * 16u);
    std::vector<uint8_t> bytes = fileOf(img);
    AstcImage back;
    std::string why;
    ASSERT_TRUE(decodeAstcFile(bytes.data(), bytes.size(), back, why)) << why;
    EXPECT_EQ(back.width, 13);
    EXPECT_EQ(back.height, 7);
    EXPECT_EQ(back.blockW, 6);
    EXPECT_EQ(back.blockH, 5);
    EXPECT_EQ(back.blocks, img.blocks);
}

TEST(AstcFile, BrokenFilesAreRefusedWithAReason) {
    std::vector<uint8_t> good = fileOf(someTexture(40, 40));
    // Works on a copy, so one damaged case does not leak into the next.
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
        // Only a part of the expected message; the rest of the wording is free to change.
        const char* reason;
    } cases[] = {
        {"empty", {}, "empty"},
        {"a PNG", {0x89, 'P', 'N', 'G'}, "not an ASTC file"},
        {"header cut", cut(10), "truncated"},
        {"3D footprint", with(6, 4), "2D"},
        {"unknown footprint", with(4, 7), "footprint"},
        {"zero width",
         [&] {
             // The width takes three bytes of the header, low byte first, so all three are
             // cleared.
             auto b = good;
             b[7] = b[8] = b[9] = 0;
             return b;
         }(),
         "invalid"},
        {"blocks cut", cut(good.size() - 3), "blocks"},
        {"no blocks", cut(kAstcHeaderBytes), "blocks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AstcImage out;
        std::string why;
        // The empty case passes size 0 and a pointer that may be null, so the decoder has to look
        // at the size before it reads.
        EXPECT_FALSE(decodeAstcFile(c.bytes.data(), c.bytes.size(), out, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(AstcFile, TheTwinSitsBesideThePicture) {
    // An extension is replaced, and a name without one just gets the new ending.
    EXPECT_EQ(astcPathFor("/r/main/tuzi.png"), "/r/main/tuzi.astcz");
    EXPECT_EQ(astcPathFor("/r/main/plain"), "/r/main/plain.astcz");
}

// With compressed textures on, a picture comes from its twin; off, or without a twin, from the
// PNG; the game names the PNG either way.
class CompressedTextureTest : public ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        paths.setRoot(root);
        paths.setSearchPaths({"main"});
        writePicture("main/both.png", 24, 10);
        // The twin has the PNG's pixel size, so only the kind of pixels tells which file was read.
        AstcImage twin = someTexture(24, 10, 8, 8);
        std::vector<uint8_t> bytes = fileOf(twin);
        writeBytes("main/both.astcz", std::string(bytes.begin(), bytes.end()));
        writePicture("main/pngonly.png", 5, 3);
        twinBlocks = twin.blocks;
    }
    SearchPaths paths;
    // Declared after paths because members are built in order and the cache is built from it.
    TextureCache cache{paths};
    std::vector<uint8_t> twinBlocks;
};

TEST_F(CompressedTextureTest, TheCacheTakesTheTwinOnlyWhenTold) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        // Without this the second round could get the texture that the first one cached from the
        // PNG.
        cache.clear();
        cache.setCompressed(compressed);
        RefPtr<Texture> both = cache.texture("both.png");
        RefPtr<Texture> pngOnly = cache.texture("pngonly.png");
        ASSERT_TRUE(both && pngOnly);
        EXPECT_EQ(both->name(), "both.png");
        EXPECT_EQ(both->width(), 24);
        TexturePixels px = both->takePixels();
        if (compressed)
            EXPECT_EQ(std::get<AstcImage>(px).blocks, twinBlocks);
        else
            EXPECT_EQ(std::get<Image>(px).width, 24);
        // With no twin on disk the PNG serves in both rounds, and the log count below shows that
        // this fallback is silent.
        EXPECT_TRUE(std::holds_alternative<Image>(pngOnly->takePixels()));
    }
    EXPECT_EQ(logCount(), 0u);
}

TEST_F(CompressedTextureTest, TheLoaderReadsTheTwinAheadAndABrokenTwinLogsOnce) {
    writeBytes("main/bad.png", "never read");
    writeBytes("main/bad.astcz", "not a texture");
    // A sound header over damaged blocks is only found out when the blocks are unpacked.
    writePicture("main/cut.png", 24, 10);
    // Three bytes short of a full file: the header still gives 24 x 10, so the texture can be
    // made.
    std::vector<uint8_t> cut = fileOf(someTexture(24, 10, 8, 8));
    writeBytes("main/cut.astcz", std::string(cut.begin(), cut.end() - 3));
    cache.setCompressed(true);
    {
        TextureLoader loader(paths, cache, 2);
        loader.setDecodeAhead(true);
        std::vector<Texture*> uploaded;
        loader.setOnPixels([&](Texture* t) { uploaded.push_back(t); });
        int done = 0;
        for (const char* f : {"both.png", "bad.png", "cut.png"})
            loader.loadAsync(f, nullptr, [&](Texture*) { ++done; });
        loader.waitIdle();
        loader.deliver();
        // The broken one completes too, with no texture, so a count of loads still ends.
        EXPECT_EQ(done, 3);
        Texture* both = cache.find("both.png");
        Texture* damaged = cache.find("cut.png");
        ASSERT_TRUE(both && damaged);
        // Pixels are announced for both.png and cut.png but not for bad.png, which got no texture.
        EXPECT_EQ(uploaded.size(), 2u);
        EXPECT_TRUE(both->hasPendingBlocks());
        EXPECT_EQ(std::get<AstcImage>(both->takePixels()).blocks, twinBlocks);
        EXPECT_FALSE(both->hasPendingBlocks());
        // So far only bad.png has logged; the line for cut.png comes with takePixels below.
        EXPECT_EQ(logCount(), 1u);
        EXPECT_TRUE(damaged->hasPendingBlocks());
        // Blocks that fail to unpack come back as an empty Image, not as an AstcImage, so a caller
        // has to allow for that kind even with compressed textures on.
        TexturePixels none = damaged->takePixels();
        EXPECT_TRUE(std::holds_alternative<Image>(none) && std::get<Image>(none).empty());
    }
    EXPECT_EQ(logLines({"bad.png", "ASTC twin", "not an ASTC file"}), 1);
    EXPECT_EQ(logLines({"cut.png", "cut.astcz", "blocks"}), 1);
    EXPECT_EQ(logCount(), 2u);
}

}  // namespace
}  // namespace engine::testing
