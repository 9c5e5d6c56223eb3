#include <algorithm>

#include "tests/game/rabbit/RabbitFixture.h"

namespace game::testing {
namespace {

using engine::Sprite;

TEST_F(RabbitTest, SetUpShowsTheAilmentsAndKeepsTheTrayOutside) {
    bootToRabbit();
    driver->frames(1);
    RabbitScene* r = rabbit();
    EXPECT_EQ(r->m_pWormArray.size(), 4u);
    EXPECT_EQ(r->m_pDebrisArray.size(), 12u);
    EXPECT_EQ(r->m_pHairArray.size(), 5u);
    EXPECT_EQ(r->m_pWoundArray.size(), 3u);
    for (auto* list : {&r->m_pWormArray, &r->m_pDebrisArray, &r->m_pHairArray, &r->m_pWoundArray})
        for (const auto& item : *list)
            EXPECT_TRUE(item->isVisible()) << item->name();
    EXPECT_FALSE(r->m_pTray->isVisible());
    EXPECT_GE(r->m_pTray->worldBoundingBox().minX(), window().width);
    // The first blink step hides the eyelids.
    EXPECT_FALSE(r->m_pEyelid->isVisible());
}

// Tools 2 to 4 on one item each: the item is taken at once, hidden when its removal ends, and the
// task's star follows when the last item of the list has gone.
struct RemovalCase {
    const char* name;
    int tool;
    const char* item;
    const char* sound;  // null: none
    double seconds;     // until the item is hidden
};
void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

class RabbitRemovalTest : public RabbitTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RabbitRemovalTest, TheToolTakesTheItemUnderItsEnd) {
    const RemovalCase& c = GetParam();
    bootAndPlay();
    Sprite* item = static_cast<Sprite*>(find(c.item));
    ASSERT_NE(item, nullptr);
    pickUp(c.tool);
    aimAt(c.tool, item);
    EXPECT_GT(item->numberOfRunningActions(), 0);
    EXPECT_FALSE(rabbit()->m_pArrow->isVisible());
    if (c.sound) {
        EXPECT_TRUE(hasEffect(audio.drainEffects(), c.sound));
    }
    release();
    driver->seconds(c.seconds - 0.1);
    EXPECT_TRUE(item->isVisible());
    driver->seconds(0.15);
    EXPECT_FALSE(item->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, RabbitRemovalTest,
    ::testing::Values(RemovalCase{"ointment", 2, "m_pWound2", "getYaoGao.mp3", 5.0},
                      RemovalCase{"dryer", 3, "m_pDebrisArray[7]", nullptr, 2.0},
                      RemovalCase{"scissors", 4, "m_pHairArray[2]", "jianzi.mp3", 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RabbitTest, OintmentShowsTheStripThatFadesWithTheWound) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    pickUp(kOintment);
    aimAt(kOintment, r->m_pWound3);
    EXPECT_TRUE(r->m_pOintment3->isVisible());
    EXPECT_FALSE(r->m_pOintment1->isVisible());
    driver->seconds(2.5);
    EXPECT_NEAR(r->m_pOintment3->opacity(), r->m_pWound3->opacity(), 5);
    EXPECT_LT(r->m_pWound3->opacity(), 200);
}

TEST_F(RabbitTest, NewGlassesGoOnOnceAndAreUsedUp) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    pickUp(kGlasses);
    EXPECT_EQ(r->m_nFaceState, 1);
    EXPECT_TRUE(r->m_pArrow->isVisible());
    moveTo(centreOf(r->m_pBrokenGlasses));
    EXPECT_EQ(r->m_pBrokenGlasses->imageName(), "yanjing_.png");
    EXPECT_EQ(r->m_bGlassesOn, 1);
    EXPECT_FALSE(r->m_pGlassesMove->isVisible());
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "getglass.wav"));
    release();
    EXPECT_FALSE(r->m_pGlasses->isVisible());
    EXPECT_EQ(r->m_nFaceState, 0);
    driver->seconds(1.1);
    EXPECT_TRUE(r->starMark(1)->isVisible());
}

TEST_F(RabbitTest, AWormRidesOutInTheTray) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    Sprite* worm = r->m_pWormArray[0].get();
    pickUp(kTweezers);
    aimAt(kTweezers, worm);
    EXPECT_EQ(r->m_nWormIndex, 0);
    EXPECT_EQ(r->m_pTweezersMove->imageName(), "jiazi1__.png");
    EXPECT_TRUE(r->m_pTray->isVisible());
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "getChongzi.mp3"));
    // The held worm follows the tweezers over everything.
    moveTo(finger_ + engine::Vec2{-30, 20});
    EXPECT_EQ(worm->zOrder(), 81);
    driver->seconds(0.5);
    moveTo(fingerFor(kTweezers, r->m_pTray->position()));
    driver->frames(1);
    EXPECT_EQ(worm->zOrder(), 13);
    EXPECT_EQ(r->m_pTweezersMove->imageName(), "jiazi1_.png");
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "chongziGo.wav"));
    // In the tray it no longer follows.
    const engine::Vec2 inTray = worm->position();
    moveTo(finger_ + engine::Vec2{-100, 0});
    EXPECT_GT(worm->position().x, inTray.x - 1);
    driver->seconds(0.5);
    EXPECT_FALSE(worm->isVisible());
    EXPECT_FALSE(r->m_pTray->isVisible());
    EXPECT_EQ(r->m_nWormIndex, -1);
    release();
    // A worm in the tray has begun the task: the tweezers' arrow stays hidden from now on.
    pickUp(kTweezers);
    EXPECT_FALSE(r->m_pArrow->isVisible());
}

TEST_F(RabbitTest, AWormLetGoAwayFromTheTrayFallsAndStillCounts) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    Sprite* worm = r->m_pWormArray[1].get();
    pickUp(kTweezers);
    aimAt(kTweezers, worm);
    // Far from the tray's side, so that the falling worm does not drop into it.
    moveTo(fingerFor(kTweezers, {window().width * 0.3f, window().height * 0.6f}));
    const float y = worm->position().y;
    release();
    EXPECT_EQ(r->m_pTweezersMove->isVisible(), false);
    driver->seconds(1.0);
    EXPECT_LT(worm->position().y, y);
    driver->seconds(1.1);
    EXPECT_FALSE(worm->isVisible());
    EXPECT_FALSE(r->m_pTray->isVisible());
    // Fallen worms do not count as begun for the arrow.
    pickUp(kTweezers);
    EXPECT_TRUE(r->m_pArrow->isVisible());
}

TEST_F(RabbitTest, OnePassOfTheDryerBlowsTheTwoTwigsThatShareAPlace) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    pickUp(kDryer);
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "chuifengji.mp3"));
    aimAt(kDryer, r->m_pDebrisArray[5].get());
    EXPECT_GT(r->m_pDebrisArray[5]->numberOfRunningActions(), 0);
    EXPECT_GT(r->m_pDebrisArray[6]->numberOfRunningActions(), 0);
    // The dryer's noise ends with the touch.
    release();
    EXPECT_TRUE(std::find(audio.requests().begin(), audio.requests().end(), "stopAllEffects") !=
                audio.requests().end());
}

TEST_F(RabbitTest, TheDryerFacesTheRabbitFromEitherSide) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    const float u = window().width / 1536;
    pickUp(kDryer);
    moveTo({window().width * 0.3f, window().height * 0.8f});
    EXPECT_FLOAT_EQ(r->m_pDryerMove->scaleX(), -u);
    EXPECT_FLOAT_EQ(r->m_pDryerMove->scaleY(), u);
    moveTo({window().width * 0.7f, window().height * 0.8f});
    EXPECT_FLOAT_EQ(r->m_pDryerMove->scaleX(), u);
}

TEST_F(RabbitTest, ReleasingTheScissorsMidSnipLeavesTheNextCutOpen) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    pickUp(kScissors);
    aimAt(kScissors, r->m_pHairArray[0].get());
    EXPECT_EQ(r->m_pScissorsMove->imageName(), "jiandao__.png");
    EXPECT_EQ(RabbitScene::s_nSnipStep, 1);
    release();  // before the 0.2 s reopening
    EXPECT_EQ(RabbitScene::s_nSnipStep, 1);
    EXPECT_EQ(r->m_pScissorsMove->imageName(), "jiandao_.png");
    pickUp(kScissors);
    aimAt(kScissors, r->m_pHairArray[4].get());
    EXPECT_EQ(r->m_pScissorsMove->imageName(), "jiandao_.png");
    EXPECT_EQ(RabbitScene::s_nSnipStep, 0);
}

TEST_F(RabbitTest, TwoTuftsCutInOneMoveSnipTwice) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    // No two tufts overlap in the artwork; lay one over another.
    Sprite* a = r->m_pHairArray[0].get();
    Sprite* b = r->m_pHairArray[4].get();
    b->setPosition(a->position());
    pickUp(kScissors);
    aimAt(kScissors, a);
    EXPECT_GT(a->numberOfRunningActions(), 0);
    EXPECT_GT(b->numberOfRunningActions(), 0);
    // Closed by the first cut, opened again by the second; the first's reopening still comes and
    // closes them, and they open 0.2 s after that.
    EXPECT_EQ(r->m_pScissorsMove->imageName(), "jiandao_.png");
    EXPECT_EQ(RabbitScene::s_nSnipStep, 0);
    driver->seconds(0.2);
    EXPECT_EQ(r->m_pScissorsMove->imageName(), "jiandao__.png");
    driver->seconds(0.2);
    EXPECT_EQ(r->m_pScissorsMove->imageName(), "jiandao_.png");
}

// A fade that ends elsewhere (the wound's) does not let go of the worm in the tweezers: only its
// own finger does.
TEST_F(RabbitTest, AnUnrelatedFadeEndingKeepsTheHeldWorm) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    pickUp(kOintment);
    aimAt(kOintment, r->m_pWound1);
    release();
    Sprite* worm = r->m_pWormArray[3].get();
    pickUp(kTweezers);
    aimAt(kTweezers, worm);
    ASSERT_EQ(r->m_nWormIndex, 3);
    driver->seconds(5.0);  // the wound's fade ends
    EXPECT_FALSE(r->m_pWound1->isVisible());
    EXPECT_EQ(r->m_nWormIndex, 3);
    EXPECT_TRUE(worm->isVisible());
    const engine::Vec2 left = worm->position();
    moveTo(finger_ + engine::Vec2{0, -150});
    EXPECT_NE(worm->position(), left) << "the worm stays in the tweezers";
    // Let go, it falls and fades: its own ending frees the tweezers.
    release();
    driver->seconds(2.1);
    EXPECT_FALSE(worm->isVisible());
    EXPECT_EQ(r->m_nWormIndex, -1);
}

TEST_F(RabbitTest, TheWormsWriggleEveryTenthOfASecond) {
    bootToRabbit();
    RabbitScene* r = rabbit();
    const std::string first = r->m_pWormArray[2]->imageName();
    driver->seconds(0.1);
    const std::string second = r->m_pWormArray[2]->imageName();
    EXPECT_NE(first, second);
    EXPECT_TRUE((first == "chongzi3.png" && second == "chongzi3_.png") ||
                (first == "chongzi3_.png" && second == "chongzi3.png"));
}

class RabbitOrderTest : public RabbitTest,
                        public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(RabbitOrderTest, TheFiveTasksInAnyOrderCompleteTheStage) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    int lit = 0;
    for (int k : GetParam()) {
        doTask(k);
        driver->seconds(6.2);  // the slowest removal (5 s), then the star's flight
        EXPECT_TRUE(r->starMark(k)->isVisible()) << "task " << k;
        EXPECT_EQ(++lit, int(std::count_if(GetParam().begin(), GetParam().end(),
                                           [&](int t) { return r->starMark(t)->isVisible(); })));
    }
    EXPECT_EQ(m_nStage1State, 1);
    EXPECT_EQ(engine::settings().getInt("Stage1State", 0), 1);
    driver->seconds(2.0);
    FruitResult* panel = resultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_nShowType, FruitResult::kCongratulation);
}

INSTANTIATE_TEST_SUITE_P(Orders, RabbitOrderTest,
                         ::testing::Values(std::vector<int>{1, 2, 3, 4, 5},
                                           std::vector<int>{5, 3, 1, 4, 2}));

}  // namespace
}  // namespace game::testing
