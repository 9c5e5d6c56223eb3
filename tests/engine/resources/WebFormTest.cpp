// The web page's files keep each picture's name whatever form they hold: a WebP picture, or an
// ASTC texture where WebGL takes it. The loader reads the form from the first bytes.
#include <gtest/gtest.h>
#include <webp/encode.h>

#include "engine/resources/AstcFile.h"
#include "engine/resources/TextureCache.h"
#include "engine/resources/TextureLoader.h"
#include "engine/resources/WebpFile.h"

#include "ResourceFixture.h"

namespace engine::testing {
namespace {

// Lossless, so every pixel must come back as it went in; the colour under a transparent pixel
// is kept exact too.
std::string losslessWebp(const Image& img) {
    WebPConfig config;
    // Fills in the defaults, so it has to come before the settings below or it would overwrite
    // them.
    WebPConfigInit(&config);
    config.lossless = 1;
    // Without this the encoder may change the colour under fully transparent pixels, and the test
    // pictures contain such pixels.
    config.exact = 1;
    WebPPicture pic;
    WebPPictureInit(&pic);
    // Must be set before the import, which otherwise converts the pixels to YUV and loses exact
    // values.
    pic.use_argb = 1;
    pic.width = img.width;
    pic.height = img.height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    pic.writer = WebPMemoryWrite;
    // WebPMemoryWrite finds its buffer through this pointer, so it must be the writer initialised
    // above.
    pic.custom_ptr = &writer;
    // The last argument is the length of a row in bytes: 37 pixels take 148.
    EXPECT_TRUE(WebPPictureImportRGBA(&pic, img.rgba.data(), img.width * 4));
    EXPECT_TRUE(WebPEncode(&config, &pic));
    // The bytes are copied out here because clearing the writer below frees its memory.
    std::string bytes(reinterpret_cast<const char*>(writer.mem), writer.size);
    WebPPictureFree(&pic);
    WebPMemoryWriterClear(&writer);
    return bytes;
}

class WebFormTest : public ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        paths.setRoot(root);
        paths.setSearchPaths({"main"});
    }
    SearchPaths paths;
    TextureCache cache{paths};
};

TEST_F(WebFormTest, AWebpUnderThePicturesNameDecodesToItsPixelsOnBothPaths) {
    Image picture = testPicture(37, 21, 5);
    // The name says PNG while the content is WebP, so the reader cannot go by the extension.
    writeBytes("main/bg.png", losslessWebp(picture));
    RefPtr<Texture> direct = cache.texture("bg.png");
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->width(), 37);
    EXPECT_EQ(direct->height(), 21);
    EXPECT_EQ(std::get<Image>(direct->takePixels()).rgba, picture.rgba);

    // Empties the cache so that the loader has to read the file itself and cannot return the
    // texture made above.
    cache.clear();
    TextureLoader loader(paths, cache, 2);
    loader.setDecodeAhead(true);
    Texture* got = nullptr;
    loader.loadAsync("bg.png", nullptr, [&](Texture* t) { got = t; });
    loader.waitIdle();
    // Hands over the finished results directly, without running a director frame.
    loader.deliver();
    ASSERT_TRUE(got);
    ASSERT_TRUE(got->hasPendingPixels());
    EXPECT_EQ(std::get<Image>(got->takePixels()).rgba, picture.rgba);
    EXPECT_EQ(logCount(), 0u);
}

TEST_F(WebFormTest, AnAstcTextureUnderThePicturesNameIsTakenAsBlocks) {
    AstcImage tex;
    tex.width = 20;
    tex.height = 12;
    tex.blockW = tex.blockH = 8;
    // ASTC blocks are 16 bytes and partly filled ones count in full: 20 by 12 pixels take 3 by 2
    // blocks, 96 bytes. The fill value is only compared, not decoded.
    tex.blocks.assign(tex.expectedBytes(), 0x5a);
    std::vector<uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(encodeAstcFile(tex, bytes, why)) << why;
    writeBytes("main/atlas.png", std::string(bytes.begin(), bytes.end()));
    RefPtr<Texture> t = cache.texture("atlas.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 20);
    // std::get throws if the texture holds a decoded Image, so this also proves that the blocks
    // were passed on as they are.
    EXPECT_EQ(std::get<AstcImage>(t->takePixels()).blocks, tex.blocks);
}

TEST_F(WebFormTest, DamagedWebpIsRefusedWithAReasonWhenDrawn) {
    Image picture = testPicture(16, 16);
    std::string good = losslessWebp(picture);
    // Fourteen bytes hold the 12-byte RIFF header and two letters of the first chunk's name, so no
    // size can be read. Half the file keeps the size but not all the pixel data.
    struct {
        const char* what;
        std::string bytes;
        const char* reason;  // null: the header reads, the pixels do not
    } cases[] = {
        {"the header cut", good.substr(0, 14), "not a WebP picture"},
        {"the body cut", good.substr(0, good.size() / 2), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases reuse one file name, so cache and log are emptied to keep an earlier texture
        // or line from counting for the next case.
        cache.clear();
        LogBuffer::shared().clear();
        writeBytes("main/bad.png", c.bytes);
        RefPtr<Texture> t = cache.texture("bad.png");
        if (c.reason) {
            EXPECT_FALSE(t);
            EXPECT_EQ(logLines({"bad.png", c.reason}), 1);
            continue;
        }
        ASSERT_TRUE(t);
        // A damaged body yields an empty image at drawing time, while the texture with its size
        // already exists.
        EXPECT_TRUE(std::get<Image>(t->takePixels()).empty());
        EXPECT_EQ(logLines({"bad.png", "damaged"}), 1);
    }
}

}  // namespace
}  // namespace engine::testing
