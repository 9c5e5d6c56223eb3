// ASTC textures on the GPU: uploaded as they are where the context takes them, counted at their
// compressed size, their blocks freed once uploaded; refused, with one line, where it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

// Blocks of one colour each (the format's constant-colour blocks), premultiplied as the renderer
// expects: half-transparent green is stored as (0, 128, 0, 128).
AstcImage constantBlocks(int w, int h, Color premultiplied) {
    AstcImage img;
    img.width = w;
    img.height = h;
    img.blockW = img.blockH = 4;
    img.blocks.resize(img.expectedBytes());
    for (size_t b = 0; b < img.blocks.size(); b += 16) {
        uint8_t* p = &img.blocks[b];
        const uint8_t head[8] = {0xfc, 0xfd, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        std::copy(head, head + 8, p);
        const uint8_t channels[4] = {premultiplied.r, premultiplied.g, premultiplied.b,
                                     premultiplied.a};
        for (int c = 0; c < 4; ++c)
            p[8 + 2 * c] = p[9 + 2 * c] = channels[c];  // 8 bits to 16: v * 257
    }
    return img;
}

RefPtr<Texture> compressedTexture(const AstcImage& img) {
    return make<Texture>("packed.png", img.width, img.height, [img] { return img; });
}

void addWholeQuad(DrawList& list, Texture* tex, Rect dst) {
    addTexturedQuad(list, tex, {0, 0, float(tex->width()), float(tex->height())}, dst, Affine{},
                    kWhite, BlendMode::Normal);
}

TEST_F(RenderTest, AstcBlocksGoUpAsTheyAreAndCountAtTheirSize) {
    ASSERT_TRUE(renderer_->astcSupported()) << "Mesa's software renderer advertises ASTC";
    AstcImage blocks = constantBlocks(8, 12, {0, 128, 0, 128});
    RefPtr<Texture> tex = compressedTexture(blocks);
    tex->setPendingPixels(blocks);
    RefPtr<Texture> plain = solidTexture(kRed, 4, 4);

    renderer_->upload(tex.get());
    EXPECT_FALSE(tex->hasPendingPixels()) << "the blocks are freed once on the GPU";
    DrawList list;
    addWholeQuad(list, tex.get(), {0, 0, 32, 32});
    addWholeQuad(list, plain.get(), {32, 32, 32, 32});
    Image img = shot(list);
    expectNear(pixelAt(img, 10, 10), {0, 128, 0, 255});
    expectNear(pixelAt(img, 40, 40), kRed);
    EXPECT_EQ(renderer_->textures().residentBytes(), 6u * 16u + 4u * 4u * 4u);
    EXPECT_EQ(renderer_->textures().uploads(), 2u);
}

TEST_F(RenderTest, TextureSwitchesCountChangesOfTextureNotDrawCalls) {
    RefPtr<Texture> a = solidTexture(kRed), b = solidTexture(kBlue);
    DrawList list;
    addWholeQuad(list, a.get(), {0, 0, 8, 8});
    addTexturedQuad(list, a.get(), {0, 0, 4, 4}, {8, 0, 8, 8}, Affine{}, kWhite,
                    BlendMode::Additive);
    addWholeQuad(list, b.get(), {16, 0, 8, 8});
    addWholeQuad(list, a.get(), {24, 0, 8, 8});
    shot(list);
    // The last joins the third call on a unit of its own: two units bound there, one of them the
    // first's texture again.
    EXPECT_EQ(renderer_->stats().drawCalls, 3);
    EXPECT_EQ(renderer_->stats().textureSwitches, 3);
}

// The extension is taken away before this process makes its first context, as on a GPU without
// it. Mesa reads the override once per process; every test runs in its own.
class NoAstcRenderTest : public RenderTest {
  protected:
    void SetUp() override {
        setenv("MESA_EXTENSION_OVERRIDE", "-GL_KHR_texture_compression_astc_ldr", 1);
        RenderTest::SetUp();
        unsetenv("MESA_EXTENSION_OVERRIDE");
    }
};

TEST_F(NoAstcRenderTest, BlocksAreRefusedWithOneLineWhereTheContextHasNoAstc) {
    ASSERT_FALSE(renderer_->astcSupported());
    RefPtr<Texture> tex = compressedTexture(constantBlocks(4, 4, kWhite));
    DrawList list;
    addWholeQuad(list, tex.get(), {0, 0, kW, kH});
    LogBuffer::shared().drain();
    Image img = shot(list);
    shot(list);
    auto lines = LogBuffer::shared().drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("packed.png"), std::string::npos);
    EXPECT_NE(lines[0].find("ASTC"), std::string::npos);
    expectNear(pixelAt(img, 32, 32), kBlack);
}

}  // namespace
}  // namespace engine::test
