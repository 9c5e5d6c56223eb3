#include "engine/core/Random.h"
#include "engine/settings/SettingsStore.h"
#include "tests/game/bear/BearFixture.h"

namespace game::testing {
namespace {

using engine::Sprite;
using engine::Vec2;

class BearLayoutTest : public BearTest, public ::testing::WithParamInterface<engine::Size> {};

// On a window that is not 3:4 the shelf is stretched while the bear keeps its proportions: the
// tools are hit where they are drawn and the ailments stay on the bear's face and body.
TEST_P(BearLayoutTest, ToolsOnTheShelfAilmentsOnTheBear) {
    bootAndPlay(GetParam());
    Bear* b = bear();
    const engine::Rect shelf = b->m_pShelf->worldBoundingBox();
    EXPECT_FLOAT_EQ(shelf.minX(), 0);
    EXPECT_FLOAT_EQ(shelf.maxY(), window().height);
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(shelf.contains(centreOf(tool(n))));
        pickUp(n);
        EXPECT_EQ(b->m_nToolIndex, n);
        release();
    }
    EXPECT_FALSE(b->m_pTray->isVisible());
    EXPECT_GE(b->m_pTray->worldBoundingBox().minX(), window().width);
    // Turned by half a turn, blister 2 also rotated.
    const float v = window().height / 2048;
    EXPECT_FLOAT_EQ(b->m_pBlisterArray[1]->scaleX(), -v);
    EXPECT_FLOAT_EQ(b->m_pBlisterArray[2]->rotation(), 15);
    const engine::Rect body = b->m_pBear->worldBoundingBox();
    std::vector<Sprite*> ailments = {b->m_pMelon, b->m_pHoney1, b->m_pHoney2,
                                     b->m_pBee1,  b->m_pBee2,   b->m_pBee3};
    for (auto* list : {&b->m_pStingArray, &b->m_pBlisterArray})
        for (const auto& s : *list)
            ailments.push_back(s.get());
    for (Sprite* s : ailments)
        EXPECT_TRUE(body.contains(centreOf(s)) && !shelf.contains(centreOf(s))) << s->name();

    // Each ailment can be worked on with the finger on the screen: the tool's working point, an
    // offset from the finger, can be put inside the ailment's box.
    const float u = window().width / 1536;
    const engine::Size c = copy(kTweezers)->contentSize();
    const Vec2 tweezersTip = {-0.435065f * c.width * u, 0.0172414f * c.height * u};
    const Vec2 catchPoint = {50 * u, 0};  // of the hive carried by the glove
    std::vector<std::pair<Sprite*, Vec2>> work = {
        {b->m_pMelon, {}},        {b->m_pHoney1, {}},       {b->m_pHoney2, {}},
        {b->m_pBee1, catchPoint}, {b->m_pBee2, catchPoint}, {b->m_pBee3, catchPoint}};
    for (const auto& s : b->m_pStingArray)
        work.push_back({s.get(), tweezersTip});
    for (const auto& cube : b->m_pIceArray)
        work.push_back({cube.get(), {}});
    for (const auto& [item, offset] : work) {
        const engine::Rect box = item->worldBoundingBox();
        EXPECT_TRUE(box.maxX() - offset.x >= 1 && box.minX() - offset.x <= window().width - 1 &&
                    box.maxY() - offset.y >= 1 && box.minY() - offset.y <= window().height - 1)
            << item->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, BearLayoutTest,
                         ::testing::Values(engine::Size{1536, 2048}, engine::Size{1080, 2400}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

TEST_F(BearTest, FiveBlowsSmashTheMelonAndAReleasedBlowIsCancelled) {
    bootAndPlay();
    Bear* b = bear();
    pickUp(kHammer);
    EXPECT_TRUE(b->m_pArrow->isVisible());
    EXPECT_EQ(b->m_nFaceState, 2);
    moveTo(b->m_pMelon->position());
    EXPECT_EQ(b->m_nMelonState, 4);
    driver->seconds(1.3);
    release();  // before the blow lands
    EXPECT_EQ(b->m_nMelonState, -1);
    EXPECT_EQ(b->m_pMelon->imageName(), "xiGua1.png");
    EXPECT_FLOAT_EQ(b->m_pHammerMove->rotation(), 0);
    driver->seconds(0.5);
    EXPECT_EQ(b->m_nMelonState, -1);

    pickUp(kHammer);
    moveTo(b->m_pMelon->position());
    const char* pictures[] = {"xiGua2.png", "xiGua3.png", "xiGua4.png", "xiGua5.png"};
    for (int blow = 0; blow < 4; ++blow) {
        driver->seconds(1.45);
        EXPECT_EQ(b->m_nMelonState, blow);
        EXPECT_EQ(b->m_pMelon->imageName(), pictures[blow]);
        EXPECT_TRUE(hasEffect(audio.drainEffects(), "getXigua.wav"));
        moveTo(b->m_pMelon->position());  // the next blow
    }
    driver->seconds(1.45);
    EXPECT_EQ(b->m_nMelonState, 9);
    release();
    EXPECT_EQ(b->m_nMelonState, 9);
    driver->seconds(1.0);
    EXPECT_FALSE(b->m_pMelon->isVisible());
    EXPECT_EQ(b->starFlag(1), 1);
    // After the first blow the hammer gives no hint.
    pickUp(kHammer);
    EXPECT_FALSE(b->m_pArrow->isVisible());
}

TEST_F(BearTest, OneTouchOfIceTreatsOneBlisterAndTheIceIsBackAtOnce) {
    bootAndPlay();
    Bear* b = bear();
    pickUp(kIce);
    moveTo(b->m_pIceArray[0]->position());
    moveTo(b->m_pIceArray[4]->position());
    EXPECT_EQ(b->m_nIced[0], 1);
    EXPECT_EQ(b->m_nIced[4], 0);
    EXPECT_TRUE(b->m_pIce->isVisible());
    EXPECT_FALSE(b->m_pIceMove->isVisible());
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "getBingkuai.mp3"));
    release();
    driver->seconds(1.5);
    Sprite* cube = b->m_pIceArray[0].get();
    EXPECT_TRUE(cube->isVisible());
    EXPECT_NEAR(cube->opacity(), b->m_pBlisterArray[0]->opacity(), 3);
    EXPECT_NEAR(cube->opacity(), 128, 10);
    // The ice is not used up: the next touch treats the next blister.
    pickUp(kIce);
    EXPECT_FALSE(b->m_pArrow->isVisible());  // a blister has been iced
    moveTo(b->m_pIceArray[1]->position());
    EXPECT_EQ(b->m_nIced[1], 1);
    release();
}

TEST_F(BearTest, AStingRidesOutOnTheTrayAndAnotherIsNotTakenWhileOneIsHeld) {
    bootAndPlay();
    Bear* b = bear();
    pickUp(kTweezers);
    EXPECT_TRUE(b->m_pArrow->isVisible());
    moveTo(tweezersOn(sting(2)->position()));
    EXPECT_EQ(b->m_nHoldIndex, 2);
    EXPECT_EQ(b->m_pTweezersMove->imageName(), "jiaZi3__.png");
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "getChongzi.mp3"));
    EXPECT_EQ(sting(2)->zOrder(), 81);
    moveTo(tweezersOn(sting(3)->position()));
    EXPECT_EQ(b->m_nHoldIndex, 2);
    EXPECT_EQ(sting(3)->zOrder(), 5);
    driver->seconds(0.5);
    moveTo(tweezersOn(b->m_pTray->position()));
    driver->frames(1);
    EXPECT_EQ(sting(2)->zOrder(), 14);
    EXPECT_EQ(b->m_pTweezersMove->imageName(), "jiaZi3_.png");
    driver->seconds(0.5);
    EXPECT_FALSE(sting(2)->isVisible());
    EXPECT_FALSE(b->m_pTray->isVisible());
    EXPECT_EQ(b->m_nHoldIndex, -1);
    release();
    pickUp(kTweezers);
    EXPECT_FALSE(b->m_pArrow->isVisible());  // a sting lies on the tray
    release();
}

TEST_F(BearTest, AStingLetGoAwayFromTheTrayFallsAndCounts) {
    bootAndPlay();
    Bear* b = bear();
    for (int i = 0; i < 5; ++i) {
        pullSting(i, true);
        driver->seconds(0.6);  // the tray has ridden out and let go of the sting
    }
    pullSting(5, false);
    const float y = sting(5)->position().y;
    driver->seconds(1.0);
    EXPECT_LT(sting(5)->position().y, y);
    EXPECT_TRUE(sting(5)->isVisible());
    EXPECT_EQ(b->starFlag(3), 0);
    driver->seconds(1.1);
    EXPECT_FALSE(sting(5)->isVisible());
    EXPECT_EQ(b->starFlag(3), 1);
}

// The glove brings the hive to a head bee, which flies in for 0.5 s while glove and hive stay
// still. Let go during the flight, the first bee still there goes home and can be caught again; a
// later one finishes its flight.
TEST_F(BearTest, TheGloveCatchesHeadBeesAndAReleaseMidFlightSendsOnlyTheFirstHome) {
    bootAndPlay();
    Bear* b = bear();
    const float u = window().width / 1536;
    // Bee 2 first, along the top so that the hive passes over bee 1.
    pickUp(kGlove);
    EXPECT_EQ(audio.loopingEffects(), std::vector<std::string>{"getMifeng.wav"});
    dragTo(b->m_pHive->position());
    const Vec2 bee2 = b->m_pBee2->position() - Vec2{50 * u, 0};
    dragTo({bee2.x, b->m_pHive->position().y});
    dragTo(bee2);
    EXPECT_EQ(b->m_nBeeIndex, 2);
    EXPECT_EQ(b->m_pBee2->zOrder(), 15);
    EXPECT_EQ(b->m_pHive->zOrder(), 14);
    const Vec2 glove = b->m_pGloveMove->position();
    moveTo(finger_ + Vec2{40, -40});
    EXPECT_EQ(b->m_pGloveMove->position().x, glove.x);
    EXPECT_EQ(b->m_pHive->position().x, glove.x);
    driver->seconds(0.2);
    release();
    EXPECT_TRUE(audio.loopingEffects().empty());
    EXPECT_EQ(b->m_pHive->zOrder(), 3);
    driver->seconds(0.35);
    EXPECT_FALSE(b->m_pBee2->isVisible());
    EXPECT_TRUE(b->m_pBee1->isVisible());

    const Vec2 bee1Home = b->m_pBee1->position();
    catchBee(b->m_pBee1);
    EXPECT_EQ(b->m_nBeeIndex, 1);
    driver->seconds(0.2);
    release();  // mid-flight, bee 1 is the first still there
    EXPECT_EQ(b->m_pBee1->position().x, bee1Home.x);
    EXPECT_EQ(b->m_pBee1->position().y, bee1Home.y);
    EXPECT_EQ(b->m_pBee1->zOrder(), 6);
    driver->seconds(0.5);
    EXPECT_TRUE(b->m_pBee1->isVisible());
    EXPECT_EQ(b->m_nBeeIndex, -1);
    catchBee(b->m_pBee1);
    driver->seconds(0.55);
    EXPECT_FALSE(b->m_pBee1->isVisible());
    release();
}

TEST_F(BearTest, AHalfWipedPatchKeepsItsOpacityAndTheNextStrokeFinishesIt) {
    bootAndPlay();
    Bear* b = bear();
    pickUp(kTowel);
    EXPECT_TRUE(b->m_pArrow->isVisible());
    moveTo(b->m_pHoney2->position());
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "getFengMi.mp3"));
    moveTo(neutral());  // the wipe goes on away from the honey
    driver->seconds(2.5);
    release();
    const int half = b->m_pHoney2->opacity();
    EXPECT_NEAR(half, 128, 6);
    EXPECT_EQ(b->m_pHoneyDrip->opacity(), half);
    driver->seconds(2.0);
    EXPECT_EQ(b->m_pHoney2->opacity(), half);
    pickUp(kTowel);
    moveTo(b->m_pHoney2->position());
    driver->seconds(2.4);
    EXPECT_GT(b->m_pHoney2->opacity(), 0);
    driver->seconds(0.2);
    EXPECT_EQ(b->m_pHoney2->opacity(), 0);
    EXPECT_EQ(b->m_pHoneyDrip->opacity(), 0);
    release();
    // A transparent drip falls no more.
    driver->seconds(1.5);
    EXPECT_EQ(b->m_pHoneyDrip->numberOfRunningActions(), 0);
    EXPECT_EQ(b->starFlag(5), 0);  // the other patch is still there
}

TEST_F(BearTest, TwoTasksDoneInOneFrameBothSendTheirStar) {
    bootAndPlay();
    Bear* b = bear();
    b->m_pMelon->setVisible(false);
    for (Sprite* s : {b->m_pBee1, b->m_pBee2, b->m_pBee3})
        s->setVisible(false);
    driver->frames(1);
    EXPECT_EQ(b->starFlag(1), 1);
    EXPECT_EQ(b->starFlag(4), 1);
    EXPECT_EQ(b->starFlag(2), 0);
    driver->seconds(1.05);
    EXPECT_TRUE(b->starMark(1)->isVisible());
    EXPECT_TRUE(b->starMark(4)->isVisible());
    EXPECT_FALSE(b->starMark(2)->isVisible());
}

// The first bee back restarts all six; each starts its new flight from its own place.
TEST_F(BearTest, HiveBeesSetOutFromTheirPlacesEveryRound) {
    bootAndPlay();
    Bear* b = bear();
    std::vector<Vec2> homes;
    const uint64_t seedBefore = engine::Random::shared().state();
    for (int round = 0; round < 3; ++round) {
        const uint64_t before = engine::Random::shared().state();
        int frames = 0;
        while (engine::Random::shared().state() == before && frames++ < 300)
            driver->frames(1);
        ASSERT_LT(frames, 300);
        std::vector<Vec2> now;
        for (const auto& bee : b->m_pHiveBeeArray)
            now.push_back(bee->position());
        if (homes.empty()) {
            homes = now;
            continue;
        }
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].x, homes[i].x) << i;
            EXPECT_EQ(now[i].y, homes[i].y) << i;
        }
    }
    EXPECT_NE(engine::Random::shared().state(), seedBefore);
}

TEST_F(BearTest, AllFiveTasksStoreTheStageAndNextLeadsToTheMap) {
    bootAndPlay();
    allTasks();
    driver->seconds(1.1);
    Bear* b = bear();
    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE(b->starMark(k)->isVisible()) << k;
    EXPECT_EQ(m_nStage5State, 1);
    EXPECT_EQ(engine::settings().getInt("Stage5State", 0), 1);
    driver->seconds(3.2);  // the fireworks, then the panel slides in
    EXPECT_FALSE(m_bTouchVisible);
    EXPECT_EQ(static_cast<Sprite*>(find("m_pLevelNumber"))->imageName(), "5.png");
    tapNode("askNext");
    driver->frames(1);
    EXPECT_EQ(sceneName(), "MapScene");
    EXPECT_EQ(m_nStageId, 5);
}

}  // namespace
}  // namespace game::testing
