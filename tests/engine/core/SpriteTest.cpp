/*
 * Checks sprites, progress bars and labels by their sizes and by the quads they add to a DrawList.
 * The fixture installs an in-memory asset source before each test, and the factories look up
 * frames and pictures there by name, so no image file is needed. Frames come from one shared
 * atlas, which makes the expected texture coordinates fractions of 256.
 */
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Label.h"
#include "engine/core/ProgressBar.h"
#include "engine/core/Sprite.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/engine/core/MemoryAssets.h"

namespace engine::testing {
namespace {

// A 256 x 256 atlas with two frames, and the rabbit's full-screen picture.
class SpriteAssets : public MemoryAssets {
public:
    // The atlas is made first because both frames take it as their texture.
    SpriteAssets() {
        atlas = make<Texture>("atlas.png", 256, 256, nullptr);
        // A 100 x 80 picture trimmed to its 60 x 40 middle, 10 px from the left, 30 from the top.
        frames["glass.png"] = SpriteFrame{"glass.png", atlas, {20, 30, 60, 40}, {100, 80}, {10, 30}};
        frames["bar.png"] = SpriteFrame{"bar.png", atlas, {0, 100, 40, 100}, {40, 100}, {0, 0}};
        pictures["tuzi.png"] = {1536, 2048};
    }
    RefPtr<Texture> atlas;
};

class SpriteTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        setAssets(&mem);
    }
    void TearDown() override {
        // Uninstalled before mem is destroyed with the fixture, so the global pointer does not
        // outlive it.
        setAssets(nullptr);
        CoreTest::TearDown();
    }
    SpriteAssets mem;
};

TEST_F(SpriteTest, ContentSizeIsTheUntrimmedFrameAndQuadCoversTheStoredPart) {
    auto s = Sprite::createFromFrame("glass.png");
    EXPECT_EQ(s->contentSize(), (Size{100, 80}));
    s->setPosition(500, 500);
    DrawList list;
    s->visit(list, Affine{}, 255);
    ASSERT_EQ(list.quads.size(), 1u);
    // v[0] is the bottom-left corner and v[3] the top-right. For x: 500 + 10 - 50 = 460 and 500 +
    // 70 - 50 = 520.
    const Quad& q = list.quads[0];
    // Node space: x from 10 to 70, y from 80-30-40 = 10 to 50; centred anchor moves it by (-50, -40).
    EXPECT_FLOAT_EQ(q.v[0].x, 460);
    EXPECT_FLOAT_EQ(q.v[0].y, 470);
    EXPECT_FLOAT_EQ(q.v[3].x, 520);
    EXPECT_FLOAT_EQ(q.v[3].y, 510);
    // Texture coordinates of the stored rectangle; v runs down from the top row.
    EXPECT_FLOAT_EQ(q.v[0].u, 20.0f / 256);
    // The bottom corner takes the end of the stored rows, 30 + 40 = 70.
    EXPECT_FLOAT_EQ(q.v[0].v, 70.0f / 256);
    EXPECT_FLOAT_EQ(q.v[3].v, 30.0f / 256);
}

TEST_F(SpriteTest, UnknownFrameLogsAndGivesAnEmptySprite) {
    auto s = Sprite::createFromFrame("nothing.png");
    EXPECT_EQ(s->contentSize(), (Size{0, 0}));
    // The requested name is kept although no frame was found, so a name does not prove there is a
    // picture.
    EXPECT_EQ(s->imageName(), "nothing.png");
    auto lines = LogBuffer::shared().drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nothing.png"), std::string::npos);
    DrawList list;
    s->visit(list, Affine{}, 255);
    EXPECT_TRUE(list.quads.empty());
}

// The first size comes from the picture and the second from the atlas frame; a swap must replace
// both size and name.
TEST_F(SpriteTest, FrameSwapFollowsTheNewFrame) {
    auto s = Sprite::createFromFile("tuzi.png");
    EXPECT_EQ(s->contentSize(), (Size{1536, 2048}));
    s->setSpriteFrame("bar.png");
    EXPECT_EQ(s->contentSize(), (Size{40, 100}));
    EXPECT_EQ(s->imageName(), "bar.png");
}

TEST_F(SpriteTest, OpacityReachesTheQuadColour) {
    auto parent = Node::create();
    auto s = Sprite::createFromFrame("bar.png");
    parent->addChild(s);
    parent->setOpacity(128);
    DrawList list;
    parent->visit(list, Affine{}, 255);
    ASSERT_EQ(list.quads.size(), 1u);
    // Full opacity from visit() and the sprite, times the parent's 128, leaves 128 in the vertex
    // alpha.
    EXPECT_EQ(list.quads[0].v[0].color.a, 128);
}

TEST_F(SpriteTest, BarFillsFromTheBottomUp) {
    auto bar = ProgressBar::create(Sprite::createFromFrame("bar.png"));
    // The fill grows from the bottom edge, and the change rate applies the percentage to height
    // alone: 25% of 100 gives 25, at the full width of 40.
    bar->setMidpoint({0.5f, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(25);
    Rect r = bar->visibleRect();
    EXPECT_EQ(r, (Rect{0, 0, 40, 25}));
    DrawList list;
    bar->visit(list, Affine{}, 255);
    ASSERT_EQ(list.quads.size(), 1u);
    // The bottom quarter of the picture: rows 175..200 of the texture.
    EXPECT_FLOAT_EQ(list.quads[0].v[2].v, 175.0f / 256);
    EXPECT_FLOAT_EQ(list.quads[0].v[0].v, 200.0f / 256);
    bar->setPercentage(0);
    // The list accumulates, so the earlier quad has to go before an empty bar can be seen to add
    // none.
    list.clear();
    bar->visit(list, Affine{}, 255);
    EXPECT_TRUE(list.quads.empty());
}

// The asset source returns no text renderer, so the size can come only from the box passed in.
TEST_F(SpriteTest, LabelWithoutTextSupportTakesItsBoxAndDrawsNothing) {
    auto label = Label::create("30", "Marker Felt", 40, {120, 60});
    EXPECT_EQ(label->contentSize(), (Size{120, 60}));
    label->setText("29");
    EXPECT_EQ(label->text(), "29");
    DrawList list;
    label->visit(list, Affine{}, 255);
    EXPECT_TRUE(list.quads.empty());
}

}  // namespace
}  // namespace engine::testing
