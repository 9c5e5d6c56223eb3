// The little girl's scene right after set-up, on windows of several shapes.
#include <algorithm>
#include <set>

#include "tests/game/girl/GirlFixture.h"

namespace game::testing {
namespace {

using engine::Sprite;

class GirlLayoutTest : public GirlTest, public ::testing::WithParamInterface<engine::Size> {};

TEST_P(GirlLayoutTest, OnlyTheGirlTheTreeAndTheShelfShowAtFirst) {
    bootToGirl(GetParam());
    const char* shown[] = {"m_pBackground", "m_pGirl",   "m_pEyebrow",   "m_pMouth", "m_pEyeLeft",
                           "m_pEyeRight",   "m_pHair",   "m_pHeadscarf", "m_pShelf", "m_pScissors",
                           "m_pTweezers",   "m_pThread", "m_pFeather",   "m_pItem1", "m_pItem2",
                           "m_pItem3",      "m_pTear1",  "m_pTear2",     "m_pTwig",  "m_pShoe"};
    const char* hidden[] = {
        "m_pScissorsMove", "m_pTweezersMove", "m_pThreadMove", "m_pFeatherMove", "m_pTray",
        "m_pFeatherSpot1", "m_pFeatherSpot2", "m_pShoeOn",     "m_pSewBack",     "m_pMagnifier",
        "m_pTearZoom",     "m_pStitch",       "m_pNeedle",     "m_pStarMark1",   "m_pStarMark2",
        "m_pStarMark3",    "m_pStarMark4",    "m_pFlyStar",    "m_pArrow"};
    for (const char* name : shown) {
        engine::Node* n = find(name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_TRUE(n->isVisible()) << name;
    }
    for (const char* name : hidden) {
        engine::Node* n = find(name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_FALSE(n->isVisible()) << name;
    }
    EXPECT_EQ(girl()->m_pItemArray.size(), 3u);
    EXPECT_EQ(girl()->m_pToolArray.size(), 4u);
    EXPECT_EQ(find("m_pStarMark5"), nullptr);
}

TEST_P(GirlLayoutTest, TheAilmentsStayOnTheirPlacesOfTheBackground) {
    bootToGirl(GetParam());
    LittleGirl* g = girl();
    const engine::Rect b = g->m_pBackground->worldBoundingBox();
    struct Place {
        const Sprite* node;
        double kx, ky;
    };
    const Place places[] = {{g->m_pEyeLeft, -0.00184502, 0.0204986},
                            {g->m_pItem3, 0.0184502, -0.414127},
                            {g->m_pTear1, 0.186347, -0.264543},
                            {g->m_pShoe, -0.182657, 0.314404},
                            {g->m_pTwig, -0.285978 + 35.0 / 1536, 0.351801},
                            {g->m_pArrow, -0.0338462, 0.371824}};
    // A landscape window shows the game's portrait picture; u and v follow the game's window.
    const engine::Size window = engine::director().windowSize();
    const float v = float(window.height / 2048.0);
    for (const Place& p : places) {
        const engine::Vec2 at = p.node->position();
        EXPECT_NEAR((at.x - b.midX()) / b.size.width, p.kx, 1e-4) << p.node->name();
        EXPECT_NEAR((at.y - b.midY()) / b.size.height, p.ky, 1e-4) << p.node->name();
    }
    EXPECT_FLOAT_EQ(g->m_pShoe->scaleY(), v);
    // The shelf is stretched with the window; the dragged copies keep their shape.
    const float u = float(window.width / 1536.0);
    EXPECT_FLOAT_EQ(g->m_pShelf->scaleX(), u);
    EXPECT_FLOAT_EQ(g->m_pShelf->scaleY(), v);
    EXPECT_FLOAT_EQ(g->m_pScissorsMove->scaleY(), u);
    EXPECT_FLOAT_EQ(g->m_pShelf->worldBoundingBox().minX(), 0);
    EXPECT_FLOAT_EQ(g->m_pShelf->worldBoundingBox().minY(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, GirlLayoutTest,
                         ::testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2400},
                                           engine::Size{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

// The twig, her first task, for a small finger: wholly inside the window, 48 dp across on the
// phones (126 px at 1080x2400, 81 at 720x1600), and the scissors dragged from the shelf onto its
// drawn stem cut it.
struct TwigCase {
    engine::Size window;
    float minSide;  // 48 dp in pixels, where the shape has a phone's density
};
class GirlTwigTest : public GirlTest, public ::testing::WithParamInterface<TwigCase> {};

TEST_P(GirlTwigTest, TheScissorsDraggedFromTheShelfCutTheTwig) {
    const TwigCase& c = GetParam();
    bootAndPlay(c.window);
    LittleGirl* g = girl();
    const engine::Rect twig = g->m_pTwig->worldBoundingBox();
    const engine::Rect window{0, 0, c.window.width, c.window.height};
    EXPECT_GE(twig.minX(), 0);
    EXPECT_LE(twig.maxX(), window.maxX());
    EXPECT_GE(twig.minY(), 0);
    EXPECT_LE(twig.maxY(), window.maxY());
    EXPECT_GE(std::min(twig.size.width, twig.size.height), c.minSide - 0.5f)
        << twig.size.width << "x" << twig.size.height;
    // The stem is drawn in the box's left part; the rest is the clear margin.
    const engine::Vec2 stem{twig.minX() + twig.size.width * 0.2f, twig.midY()};
    const engine::Vec2 finger = fingerFor(kScissors, stem);
    ASSERT_TRUE(window.contains(finger)) << finger.x << ", " << finger.y;
    driver->drag(centreOf(tool(kScissors)), finger, 0.5);
    EXPECT_EQ(g->m_nShoeState, 1);
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "jianzi.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Windows, GirlTwigTest,
                         ::testing::Values(TwigCase{{1080, 2400}, 126}, TwigCase{{720, 1600}, 81},
                                           TwigCase{{768, 1024}, 0}, TwigCase{{1536, 2048}, 0}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.window.width)) + "x" +
                                    std::to_string(int(info.param.window.height));
                         });

}  // namespace
}  // namespace game::testing
