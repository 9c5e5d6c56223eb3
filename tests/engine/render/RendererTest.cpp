/*
 * Draws small lists through a real Renderer into the fixture's offscreen context and checks the
 * pixels read back, the draw statistics and the texture cache's counters. Each test fills a
 * DrawList and passes it to shot(), which draws and then reads the surface. The statistics
 * describe the latest draw, so they are read right after it, while the upload count runs on over
 * the renderer's life. Pixels are addressed with y going up, as quads are placed.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

// Maps the whole texture onto dst without any transform. The texture's size is read here, so tex
// must not be null; untextured quads are built by hand instead.
void addQuad(DrawList& list, Texture* tex, Rect dst, Color color = kWhite,
             BlendMode blend = BlendMode::Normal) {
    addTexturedQuad(list, tex, {0, 0, float(tex->width()), float(tex->height())}, dst, Affine{},
                    color, blend);
}

TEST_F(RenderTest, ShotHasThePixelSizeAndPointsSpanIt) {
    // Half as many points as pixels: a quad over the bottom-left quarter of the points lights
    // the bottom-left quarter of the pixels.
    ASSERT_TRUE(context_->resize(80, 40));
    RefPtr<Texture> red = solidTexture(kRed);
    DrawList list;
    addQuad(list, red.get(), {0, 0, 20, 10});
    Image img = shot(list, {40, 20});
    ASSERT_EQ(img.width, 80);
    ASSERT_EQ(img.height, 40);
    // Two pixels per point turn the 20 x 10 quad into 40 x 20 pixels. The probes sit just inside
    // and just outside x = 40 and y = 20, where a wrong scale would show.
    expectNear(pixelAt(img, 1, 1), kRed);
    expectNear(pixelAt(img, 38, 18), kRed);
    expectNear(pixelAt(img, 41, 5), kBlack);
    expectNear(pixelAt(img, 10, 21), kBlack);
    expectNear(pixelAt(img, 79, 39), kBlack);
}

TEST_F(RenderTest, TextureTimesVertexColourOverBlack) {
    struct Case {
        const char* what;
        Color texel, tint, want;
    };
    // Over black the result is texel * tint * alpha / 255: in "both", 200 * 51 / 255 = 40. Only
    // red, green and blue are compared, since expectNear leaves alpha out.
    const Case cases[] = {
        {"tinted", kWhite, {0, 255, 0, 255}, {0, 255, 0, 255}},
        {"half vertex alpha", kWhite, {255, 255, 255, 128}, {128, 128, 128, 255}},
        {"half texel alpha", {255, 0, 0, 128}, kWhite, {128, 0, 0, 255}},
        {"both", {200, 100, 50, 255}, {255, 255, 255, 51}, {40, 20, 10, 255}},
        {"transparent texel", {255, 255, 255, 0}, kWhite, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Texture> tex = solidTexture(c.texel);
        DrawList list;
        addQuad(list, tex.get(), {0, 0, kW, kH}, c.tint);
        expectNear(pixelAt(shot(list), 32, 32), c.want);
    }
}

TEST_F(RenderTest, UntexturedQuadShowsItsVertexColour) {
    DrawList list;
    Quad q{nullptr, BlendMode::Normal, {}};
    // The corners go bottom-left, bottom-right, top-left, top-right, as everywhere a quad is
    // filled by hand. Blue 255 at alpha 128 comes out as 128 over black.
    const Vec2 corners[4] = {{0, 0}, {kW, 0}, {0, kH}, {kW, kH}};
    for (int i = 0; i < 4; ++i)
        q.v[i] = {corners[i].x, corners[i].y, 0, 0, {0, 0, 255, 128}};
    list.quads.push_back(q);
    expectNear(pixelAt(shot(list), 32, 32), {0, 0, 128, 255});
}

TEST_F(RenderTest, AdditiveAddsWhereNormalCovers) {
    // Grey 100 leaves room to add: the left half reaches 200 without clamping, while an opaque
    // normal quad on the right replaces the 100 beneath it.
    RefPtr<Texture> grey = solidTexture({100, 100, 100, 255});
    DrawList list;
    addQuad(list, grey.get(), {0, 0, kW, kH});
    addQuad(list, grey.get(), {0, 0, kW / 2, kH}, kWhite, BlendMode::Additive);
    addQuad(list, grey.get(), {kW / 2, 0, kW / 2, kH}, kWhite, BlendMode::Normal);
    Image img = shot(list);
    expectNear(pixelAt(img, 10, 10), {200, 200, 200, 255});
    expectNear(pixelAt(img, 50, 10), {100, 100, 100, 255});
}

TEST_F(RenderTest, OneDrawCallPerEightTexturesOfABlend) {
    std::vector<RefPtr<Texture>> t;
    for (int i = 0; i < 9; ++i)
        t.push_back(solidTexture({uint8_t(i * 30), 0, 0, 255}));
    struct Case {
        const char* what;
        std::vector<Texture*> textures;
        int calls;
    };
    const Case cases[] = {
        {"ten of one texture", std::vector<Texture*>(10, t[0].get()), 1},
        {"ten alternating",
         {t[0].get(), t[1].get(), t[0].get(), t[1].get(), t[0].get(), t[1].get(), t[0].get(),
          t[1].get(), t[0].get(), t[1].get()},
         1},
        {"nine textures, overlapping",
         {t[0].get(), t[1].get(), t[2].get(), t[3].get(), t[4].get(), t[5].get(), t[6].get(),
          t[7].get(), t[8].get()},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        // Quads four wide, one point apart, overlap their neighbours, so calls are saved by
        // sharing units and not by moving quads. Nine textures need one more than the eight units,
        // hence two calls.
        float x = 0;
        for (Texture* t : c.textures)
            addQuad(list, t, {x++, 0, 4, 4});
        shot(list);
        EXPECT_EQ(renderer_->stats().drawCalls, c.calls);
        EXPECT_EQ(renderer_->stats().quads, int(c.textures.size()));
    }
    // An empty list still resets the statistics; otherwise the last case's two calls would remain.
    shot(DrawList{});
    EXPECT_EQ(renderer_->stats().drawCalls, 0);
}

// Each quad of one call shows its own texture, whichever unit it is on; the eighth unit holds the
// white pixel of an untextured quad.
TEST_F(RenderTest, EveryUnitOfACallShowsItsOwnTexture) {
    auto colour = [](int i) {
        return Color{uint8_t(i * 30), uint8_t(255 - i * 30), uint8_t(i * 10), 255};
    };
    std::vector<RefPtr<Texture>> t;
    for (int i = 0; i < 7; ++i)
        t.push_back(solidTexture(colour(i)));
    DrawList list;
    // Seven textured strips and one untextured, each 8 wide, fill the 64 points exactly. They use
    // eight units in one call, and each is sampled at its middle, at i * 8 + 4.
    for (int i = 0; i < 7; ++i)
        addQuad(list, t[size_t(i)].get(), {float(i * 8), 0, 8, float(kH)});
    Quad white{nullptr, BlendMode::Normal, {}};
    const Vec2 corners[4] = {{56, 0}, {64, 0}, {56, kH}, {64, kH}};
    for (int i = 0; i < 4; ++i)
        white.v[i] = {corners[i].x, corners[i].y, 0, 0, colour(7)};
    list.quads.push_back(white);
    Image img = shot(list);
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        expectNear(pixelAt(img, i * 8 + 4, 10), colour(i));
    }
}

TEST_F(RenderTest, NewTextureVersionIsUploadedAgainAndOnlyThen) {
    RefPtr<Texture> tex = solidTexture(kRed);
    DrawList list;
    addQuad(list, tex.get(), {0, 0, kW, kH});
    expectNear(pixelAt(shot(list), 5, 5), kRed);
    expectNear(pixelAt(shot(list), 5, 5), kRed);
    EXPECT_EQ(renderer_->textures().uploads(), 1u);

    // The list is reused as it is: it points at the same Texture, whose replaced content alone
    // must trigger the second upload.
    tex->replace(4, 4, [] { return makeImage(4, 4, [](int, int) { return kBlue; }); });
    expectNear(pixelAt(shot(list), 5, 5), kBlue);
    EXPECT_EQ(renderer_->textures().uploads(), 2u);
}

TEST_F(RenderTest, TexturesNobodyHoldsAreLetGo) {
    RefPtr<Texture> kept = solidTexture(kRed);
    RefPtr<Texture> dropped = solidTexture(kBlue);
    DrawList list;
    addQuad(list, kept.get(), {0, 0, 8, 8});
    addQuad(list, dropped.get(), {8, 0, 8, 8});
    shot(list);
    EXPECT_EQ(renderer_->textures().size(), 2u);
    // A plain pointer, usable only while the cache still holds its reference. The count of 1 also
    // shows that the list holds none, so the list must not be drawn again after the sweep.
    Texture* watched = dropped.get();
    dropped = nullptr;
    EXPECT_EQ(watched->referenceCount(), 1) << "the cache keeps the texture alive until a sweep";
    // Drawing anything sweeps the cache, even an empty list. The kept texture is not drawn either,
    // but stays because the test still refers to it.
    shot(DrawList{});
    EXPECT_EQ(renderer_->textures().size(), 1u);
}

TEST_F(RenderTest, BrokenPixelsLogOnceAndDrawNothing) {
    // Three bytes stand where 4 x 4 pixels need 64. The second shot below checks that the failure
    // is remembered and not logged on every frame.
    auto tex = make<Texture>("broken.png", 4, 4, [] { return Image{4, 4, {1, 2, 3}}; });
    DrawList list;
    addQuad(list, tex.get(), {0, 0, kW, kH});
    LogBuffer::shared().drain();
    Image img = shot(list);
    shot(list);
    auto lines = LogBuffer::shared().drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.png"), std::string::npos);
    expectNear(pixelAt(img, 32, 32), kBlack);
}

TEST_F(RenderTest, RecreatedSurfaceGivesTheSameShot) {
    // Pixels handed over ahead of time exist once; after the loss they come from the source.
    RefPtr<Texture> preloaded = solidTexture(kRed);
    preloaded->setPendingPixels(makeImage(4, 4, [](int, int) { return kRed; }));
    RefPtr<Texture> rb = redBlueTexture();
    DrawList list;
    addQuad(list, preloaded.get(), {0, 0, 32, 32});
    addQuad(list, rb.get(), {16, 16, 40, 20}, {255, 255, 255, 200});
    addQuad(list, preloaded.get(), {40, 40, 20, 20}, kWhite, BlendMode::Additive);
    Image before = shot(list);

    // The hook must be in place before restoreDrawingState() runs, as that call is what leads the
    // renderer to set itself up again on the new surface.
    renderer_->installRestoreHook(director());
    ASSERT_TRUE(context_->recreate());
    director().restoreDrawingState();
    Image after = shot(list);
    director().reset();

    // Compared byte for byte, with no tolerance. Two textures uploaded before the loss and the
    // same two after it make four uploads; the texture drawn twice counts once each time.
    EXPECT_EQ(before.rgba, after.rgba);
    EXPECT_EQ(renderer_->textures().uploads(), 4u);
    expectNear(pixelAt(after, 5, 5), kRed);
}

}  // namespace
}  // namespace engine::test
