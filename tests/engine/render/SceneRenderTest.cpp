// The tree as the core walks it, drawn and read back.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/ProgressBar.h"
#include "engine/core/Sprite.h"
#include "engine/resources/PictureTrim.h"
#include "engine/text/FreeTypeTextRenderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

class SceneRender : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        director().setWindowSize({kW, kH});
        scene_ = Scene::create();
    }

    RefPtr<Sprite> add(const RefPtr<Texture>& tex, Vec2 at, float scale = 1, int z = 0) {
        auto s = Sprite::createEmpty();
        s->setTexture(tex);
        s->setPosition(at);
        s->setScale(scale);
        scene_->addChild(s, z);
        return s;
    }

    Image shot() {
        renderer_->render(*scene_, kW, kH);
        return context_->readPixels();
    }

    RefPtr<Scene> scene_;
};

TEST_F(SceneRender, SpriteShowsItsColourInItsBoxOnly) {
    add(solidTexture(kRed, 16, 16), {20, 40});
    Image img = shot();
    expectNear(pixelAt(img, 20, 40), kRed);
    expectNear(pixelAt(img, 13, 33), kRed);
    expectNear(pixelAt(img, 26, 46), kRed);
    expectNear(pixelAt(img, 10, 40), kBlack);
    expectNear(pixelAt(img, 20, 30), kBlack);
    expectNear(pixelAt(img, 20, 50), kBlack);
}

TEST_F(SceneRender, HigherZWinsWhereSpritesOverlap) {
    // Added first but drawn last, then an equal z where the later one wins.
    add(solidTexture(kRed, 20, 20), {24, 32}, 1, 2);
    add(solidTexture(kBlue, 20, 20), {36, 32}, 1, 1);
    add(solidTexture({0, 255, 0, 255}, 8, 8), {30, 10}, 1, 5);
    add(solidTexture(kWhite, 8, 8), {34, 10}, 1, 5);
    Image img = shot();
    expectNear(pixelAt(img, 30, 32), kRed);
    expectNear(pixelAt(img, 44, 32), kBlue);
    expectNear(pixelAt(img, 32, 10), kWhite);
    expectNear(pixelAt(img, 27, 10), {0, 255, 0, 255});
}

TEST_F(SceneRender, HalfOpacityOverBlackGivesHalfTheColour) {
    add(solidTexture({200, 100, 255, 255}, 16, 16), {32, 32})->setOpacity(128);
    expectNear(pixelAt(shot(), 32, 32), {100, 50, 128, 255});
}

TEST_F(SceneRender, MirroredAndTurnedSpritesCarryTheirPicture) {
    // The picture is red on its left, blue on its right; 2 x 1 pixels scaled to 40 x 20 points.
    struct Case {
        const char* what;
        float scaleX, rotation;
        Vec2 redAt, blueAt;
    };
    const Case cases[] = {
        {"as is", 1, 0, {22, 32}, {42, 32}},
        {"mirrored", -1, 0, {42, 32}, {22, 32}},
        // Positive rotation turns clockwise: the left end goes up.
        {"turned a quarter", 1, 90, {32, 42}, {32, 22}},
        {"turned a half", 1, 180, {42, 32}, {22, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene_->removeAllChildren();
        auto s = add(redBlueTexture(), {32, 32});
        s->setScaleX(20 * c.scaleX);
        s->setScaleY(20);
        s->setRotation(c.rotation);
        Image img = shot();
        expectNear(pixelAt(img, int(c.redAt.x), int(c.redAt.y)), kRed, 8);
        expectNear(pixelAt(img, int(c.blueAt.x), int(c.blueAt.y)), kBlue, 8);
    }
}

TEST_F(SceneRender, BarFromTheBottomShowsTheBottomOfItsPicture) {
    // Bottom half blue, top half red, 20 x 40 points with its centre at (32, 32): y 12 to 52.
    auto tex = makeTexture(20, 40, [](int, int y) { return y < 20 ? kRed : kBlue; });
    auto sprite = Sprite::createEmpty();
    sprite->setTexture(tex);
    auto bar = ProgressBar::create(sprite);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPosition(32, 32);
    scene_->addChild(bar);

    bar->setPercentage(25);
    Image img = shot();
    expectNear(pixelAt(img, 32, 13), kBlue);
    expectNear(pixelAt(img, 32, 21), kBlue);
    expectNear(pixelAt(img, 32, 23), kBlack);
    expectNear(pixelAt(img, 32, 50), kBlack);

    bar->setPercentage(75);
    img = shot();
    expectNear(pixelAt(img, 32, 13), kBlue);
    expectNear(pixelAt(img, 32, 40), kRed);
    expectNear(pixelAt(img, 32, 43), kBlack);
}

TEST_F(SceneRender, SpritesOfOneBlendBatchIntoOneCallInTheirOrder) {
    auto a = solidTexture(kRed), b = solidTexture(kBlue);
    for (int i = 0; i < 12; ++i)
        add(a, {float(i * 5), 10});
    shot();
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    EXPECT_EQ(renderer_->stats().quads, 12);

    // Each overlapping the one before: one call, drawn in their order.
    scene_->removeAllChildren();
    for (int i = 0; i < 12; ++i)
        add(i % 2 ? a : b, {float(i * 3), 10});
    Image overlapping = shot();
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    expectNear(pixelAt(overlapping, 4, 10), kBlue);  // the second covers the first's right edge

    // Apart, the same pictures draw the same pixels.
    scene_->removeAllChildren();
    for (int i = 0; i < 12; ++i)
        add(i % 2 ? a : b, {float(i * 5), 10});
    Image apart = shot();
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    for (int i = 0; i < 12; ++i)
        expectNear(pixelAt(apart, i * 5, 10), i % 2 ? kRed : kBlue);
}

TEST_F(SceneRender, TexturesLeaveTheGpuOnceTheSceneStopsDrawingThem) {
    std::vector<const Texture*> released;
    renderer_->setReleaseIdle([&](Texture* t) {
        released.push_back(t);
        return true;
    });
    auto a = solidTexture(kRed), b = solidTexture(kBlue);
    RefPtr<Sprite> first = add(a, {10, 10});
    add(b, {30, 10});
    shot();
    ASSERT_TRUE(renderer_->resident(a.get()));
    // Hidden within the scene: it stays for a second of frames, then goes.
    first->setVisible(false);
    for (uint64_t i = 0; i < Renderer::kIdleFrames; ++i)
        shot();
    EXPECT_TRUE(renderer_->resident(a.get()));
    shot();
    EXPECT_FALSE(renderer_->resident(a.get()));
    EXPECT_EQ(released, std::vector<const Texture*>{a.get()});
    // Drawn again, it comes back from its source.
    first->setVisible(true);
    uint64_t uploads = renderer_->textures().uploads();
    expectNear(pixelAt(shot(), 10, 10), kRed);
    EXPECT_EQ(renderer_->textures().uploads(), uploads + 1);

    // A new scene's first frame lets go of whatever it does not draw at once, before its own
    // new pictures go up, so that the two scenes' pictures never take room side by side.
    auto c = solidTexture({0, 255, 0, 255});
    bool newUpFirst = false;
    renderer_->setReleaseIdle([&](Texture* t) {
        newUpFirst = newUpFirst || renderer_->resident(c.get());
        released.push_back(t);
        return true;
    });
    RefPtr<Scene> old = scene_;
    scene_ = Scene::create();
    add(b, {30, 10});
    add(c, {50, 10});
    shot();
    EXPECT_FALSE(renderer_->resident(a.get()));
    EXPECT_TRUE(renderer_->resident(b.get()));
    EXPECT_TRUE(renderer_->resident(c.get()));
    EXPECT_EQ(released.back(), a.get());
    EXPECT_FALSE(newUpFirst);
}

// A picture with transparent margins on every side, loaded whole and loaded as its kept part with
// a two-pixel border: drawn at its content size, at the scales the phones show it at, the two are
// the same pixels, and the trimmed one holds a fraction of the texture bytes. The two quads differ,
// so a driver that interpolates texture coordinates in floats (softpipe) may round a filtered
// pixel one level the other way; the content steps 30 levels a texel, so a picture out of place
// by any fraction of a pixel that shows is many levels off.
TEST_F(SceneRender, ATrimmedPictureDrawsTheSamePixelsAsTheWholeOne) {
    constexpr int kPicW = 24, kPicH = 20;
    const PictureTrim trim{kPicW, kPicH, 5, 4, 12, 10};  // content at (7, 6), 8 x 6
    Image whole = makeImage(kPicW, kPicH, [](int x, int y) {
        bool inside = x >= 7 && x < 15 && y >= 6 && y < 12;
        return inside ? Color{uint8_t(x * 30), uint8_t(y * 40), 200, uint8_t(80 + x * 10)}
                      : Color{90, 60, 30, 0};
    });
    auto wholeTex = make<Texture>("whole", kPicW, kPicH, [whole] { return TexturePixels{whole}; });
    Image kept = trimmedPixels(whole, trim);
    auto keptTex = make<Texture>("kept", trim.w, trim.h, [kept] { return TexturePixels{kept}; });
    keptTex->setTrim({float(kPicW), float(kPicH)}, {float(trim.offsetX), float(trim.offsetY)});
    // Each scene's first frame lets go of the other picture, so the bytes are one picture's.
    renderer_->setReleaseIdle([](Texture*) { return true; });

    for (float scale : {1.0f, 2.0f, 1.40625f, 0.9375f, 2.37f}) {
        SCOPED_TRACE(scale);
        scene_ = Scene::create();
        RefPtr<Sprite> a = add(wholeTex, {30.5f, 31.25f}, scale);
        Image wholeShot = shot();
        size_t wholeBytes = renderer_->textures().residentBytes();
        scene_ = Scene::create();
        RefPtr<Sprite> b = add(keptTex, {30.5f, 31.25f}, scale);
        EXPECT_EQ(b->contentSize().width, a->contentSize().width);
        EXPECT_EQ(b->contentSize().height, a->contentSize().height);
        Image keptShot = shot();
        EXPECT_LE(worstChannelDifference(keptShot, wholeShot), 1);
        EXPECT_EQ(renderer_->textures().residentBytes(), size_t(trim.w * trim.h * 4));
        EXPECT_EQ(wholeBytes, size_t(kPicW * kPicH * 4));
    }
}

TEST_F(SceneRender, NodesThatCannotShowCostNoQuad) {
    auto tex = solidTexture(kRed);
    struct Case {
        const char* what;
        void (*hide)(Node&);
    } cases[] = {
        {"hidden", [](Node& n) { n.setVisible(false); }},
        {"scale 0", [](Node& n) { n.setScale(0); }},
        {"scale x 0", [](Node& n) { n.setScaleX(0); }},
        {"opacity 0", [](Node& n) { n.setOpacity(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene_->removeAllChildren();
        RefPtr<Sprite> parent = add(tex, {10, 10});
        auto child = Sprite::createEmpty();
        child->setTexture(tex);
        parent->addChild(child);
        c.hide(*parent);
        shot();
        EXPECT_EQ(renderer_->stats().quads, 0);
        EXPECT_EQ(renderer_->stats().drawCalls, 0);
    }
}

// Only text: labels are what this test draws.
class TextOnlyAssets : public Assets {
  public:
    RefPtr<Texture> texture(const std::string&) override { return nullptr; }
    const SpriteFrame* frame(const std::string&) override { return nullptr; }
    std::shared_ptr<const ParticleConfig> particles(const std::string&) override { return {}; }
    TextRenderer* text() override { return &text_; }

  private:
    FreeTypeTextRenderer text_{
        [](const std::string& file) { return "/usr/share/fonts/truetype/comfortaa/" + file; }};
};

TEST_F(SceneRender, LabelLightsPixelsInsideItsBoxOnly) {
    TextOnlyAssets fonts;
    setAssets(&fonts);
    ASSERT_TRUE(context_->resize(128, 128));
    director().setWindowSize({128, 128});
    auto label = Label::create("30", "Comfortaa-Bold.ttf", 40, {80, 50});
    label->setColor(kRed);
    label->setPosition(64, 64);
    scene_->addChild(label);
    renderer_->render(*scene_, 128, 128);
    Image img = context_->readPixels();
    setAssets(nullptr);

    // The box spans x 24 to 104 and y 39 to 89.
    int inside = 0, outside = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            Color c = pixelAt(img, x, y);
            if (c.r < 128)
                continue;
            EXPECT_LT(c.g + c.b, 20) << "the label's colour tints white glyphs";
            bool inBox = x >= 24 && x < 104 && y >= 39 && y < 89;
            (inBox ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace engine::test
