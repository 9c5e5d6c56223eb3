/*
 * Checks pictures that come with a .trim file, a line of text naming the part worth keeping. A
 * sound description makes the texture hold only that part while it still reports the full size and
 * offset, which a sprite uses to place it. The part is the same read on demand or decoded ahead. A
 * damaged description costs one log line and the picture is used whole.
 */
#include "engine/resources/PictureTrim.h"

#include "ResourceFixture.h"
#include "engine/core/Sprite.h"
#include "engine/resources/TextureCache.h"
#include "engine/resources/TextureLoader.h"

namespace engine::testing {
namespace {

// The part ends at 4 + 17 = 21 of 30 across and 3 + 11 = 14 of 20 down, so it lies inside the
// picture.
constexpr const char* kSound =
    "trim originalWidth 30 originalHeight 20 offsetX 4 offsetY 3 w 17 h 11\n";

// Serves only pictures 30 pixels wide, as that row length is built in. For the part at 4, 3 sized
// 17 x 11 the first row runs from pixel 94 to 111, bytes 376 to 444, which is 17 pixels of 4
// bytes.
Image partOf(const Image& img, int x0, int y0, int w, int h) {
    Image out;
    out.width = w;
    out.height = h;
    for (int y = y0; y < y0 + h; ++y)
        out.rgba.insert(out.rgba.end(), img.rgba.begin() + (size_t(y) * 30 + size_t(x0)) * 4,
                        img.rgba.begin() + (size_t(y) * 30 + size_t(x0 + w)) * 4);
    return out;
}

class PictureTrimTest : public ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        paths.setRoot(root);
        paths.setSearchPaths({"stage3"});
        writePicture("stage3/girl.png", picture);
    }
    void TearDown() override {
        // Member destructors run after TearDown, so without this the loader would outlive the
        // fixture's own teardown.
        loader.reset();
        ResourceTest::TearDown();
    }
    // What the renderer gets for `t`, and that the texture says it is that size.
    static Image uploaded(Texture* t) {
        Image px = std::get<Image>(t->takePixels());
        EXPECT_EQ(px.width, t->width());
        EXPECT_EQ(px.height, t->height());
        return px;
    }

    Image picture = testPicture(30, 20);
    SearchPaths paths;
    TextureCache cache{paths};
    std::unique_ptr<TextureLoader> loader;
};

TEST_F(PictureTrimTest, APngKeepsOnlyItsPartAndASpriteOfItKeepsTheWholeSize) {
    writeBytes("stage3/girl.trim", kSound);
    const Image part = partOf(picture, 4, 3, 17, 11);

    // Read on demand, and decoded ahead on the loader's workers: the same part, a third of the
    // whole picture's bytes.
    RefPtr<Texture> onDemand = cache.texture("girl.png");
    ASSERT_TRUE(onDemand);
    EXPECT_EQ(uploaded(onDemand.get()).rgba, part.rgba);
    // 11 rows of 68 bytes make 748, against 2400 for the whole.
    EXPECT_LT(part.rgba.size() * 2, picture.rgba.size());

    // Makes the loader decode the file anew rather than find the texture just read.
    cache.clear();
    loader = std::make_unique<TextureLoader>(paths, cache, 2);
    loader->setDecodeAhead(true);
    auto layer = Layer::create();
    scene->addChild(layer);
    RefPtr<Texture> ahead;
    loader->loadAsync("girl.png", layer.get(), [&](Texture* t) { ahead = t; });
    loader->waitIdle();
    // Decoding is over after waitIdle, but the callback that sets ahead is delivered by a frame.
    director().frame(1.0 / 60);
    ASSERT_TRUE(ahead);
    EXPECT_TRUE(ahead->hasPendingPixels());
    EXPECT_EQ(uploaded(ahead.get()).rgba, part.rgba);

    auto sprite = Sprite::createEmpty();
    sprite->setTexture(ahead);
    // The pixels have been taken by now, so the full size comes from what the texture remembers of
    // the description.
    EXPECT_EQ(sprite->contentSize().width, 30);
    EXPECT_EQ(sprite->contentSize().height, 20);
    Rect r = sprite->trimmedRect();  // y up: 20 - 3 - 11 from the bottom
    EXPECT_EQ(r.origin.x, 4);
    EXPECT_EQ(r.origin.y, 6);
    EXPECT_EQ(r.size.width, 17);
    EXPECT_EQ(r.size.height, 11);
    EXPECT_EQ(logCount(), 0u);
}

TEST_F(PictureTrimTest, ADamagedDescriptionLoadsThePictureWholeWithOneLine) {
    // Stops just before the value of offsetX, so each case can supply its own ending. One of them
    // gives 14 + 17 = 31, a single pixel past the edge.
    const std::string line = "trim originalWidth 30 originalHeight 20 offsetX ";
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a description", "hello"},
        {"a number missing", line + "4 offsetY 3 w 17\n"},
        {"something after the line", line + "4 offsetY 3 w 17 h 11 x\n"},
        {"another picture's size",
         "trim originalWidth 31 originalHeight 20 offsetX 4 offsetY 3 "
         "w 17 h 11\n"},
        {"a part past the right edge", line + "14 offsetY 3 w 17 h 11\n"},
        {"a part above the top", line + "4 offsetY -1 w 17 h 11\n"},
        {"an empty part", line + "4 offsetY 3 w 0 h 11\n"},
        {"a NUL inside", line + std::string("4 offsetY 3 w 17 h 11\0", 22)},
        {"far too long", std::string(kSound) + std::string(300, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the texture from the round before, so the new description is read.
        cache.clear();
        writeBytes("stage3/girl.trim", c.bytes);
        size_t before = logCount();
        RefPtr<Texture> t = cache.texture("girl.png");
        ASSERT_TRUE(t);
        EXPECT_EQ(uploaded(t.get()).rgba, picture.rgba);
        // Falling back also resets the placement: the original size is the picture's own and the
        // offset is 0, with nothing kept from the damaged line.
        EXPECT_EQ(t->originalSize().width, 30);
        EXPECT_EQ(t->offset().x, 0);
        EXPECT_EQ(logCount(), before + 1);
        EXPECT_EQ(logLines({"girl.png", "girl.trim", "drawn whole"}), 1);
        // All rounds name the same two files, so lines left over would be counted again in the
        // next one.
        LogBuffer::shared().clear();
    }

    // No description at all is a picture that is not trimmed, which says nothing.
    cache.clear();
    // Unlike the empty file above, which is damaged and logs, an absent one is normal.
    std::filesystem::remove(pathOf("stage3/girl.trim"));
    RefPtr<Texture> t = cache.texture("girl.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(uploaded(t.get()).rgba, picture.rgba);
    EXPECT_EQ(logCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
