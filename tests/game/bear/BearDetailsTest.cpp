// The bear's finer points: the hammer's hint only before the first blow, each head bee's own home,
// either honey patch wiped again by a later stroke, and the drip's fall of 200 v a second.
#include "tests/game/bear/BearFixture.h"

namespace game::testing {
namespace {

using engine::Vec2;

TEST_F(BearTest, TheHammersHintOnlyBeforeTheFirstBlow) {
    bootAndPlay();
    Bear* b = bear();
    pickUp(kHammer);
    EXPECT_TRUE(b->m_pArrow->isVisible());
    moveTo(b->m_pMelon->position());
    driver->seconds(1.45);
    ASSERT_EQ(b->m_nMelonState, 0);  // one blow landed
    release();
    driver->seconds(0.5);
    pickUp(kHammer);
    EXPECT_FALSE(b->m_pArrow->isVisible());
    release();
}

TEST_F(BearTest, EachHeadBeeLetGoMidFlightGoesBackToItsOwnHome) {
    bootAndPlay();
    Bear* b = bear();
    // A release sends the first bee still there home, so each one is caught alone.
    engine::Sprite* const bees[3] = {b->m_pBee1, b->m_pBee2, b->m_pBee3};
    for (engine::Sprite* bee : bees) {
        SCOPED_TRACE(bee->name());
        for (engine::Sprite* other : bees)
            other->setVisible(other == bee);
        const Vec2 home = bee->position();
        const int z = bee->zOrder();
        catchBee(bee);
        ASSERT_GT(b->m_nBeeIndex, 0);
        driver->seconds(0.2);
        release();
        EXPECT_EQ(bee->position().x, home.x);
        EXPECT_EQ(bee->position().y, home.y);
        EXPECT_EQ(bee->zOrder(), z);
        driver->seconds(0.6);
    }
}

TEST_F(BearTest, TheFirstHoneyPatchIsWipedOnByALaterStroke) {
    bootAndPlay();
    Bear* b = bear();
    pickUp(kTowel);
    moveTo(b->m_pHoney1->position());
    driver->seconds(1.0);
    release();
    const int first = b->m_pHoney1->opacity();
    ASSERT_LT(first, 255);
    EXPECT_EQ(b->m_bWipeHoney1, 0);
    pickUp(kTowel);
    moveTo(b->m_pHoney1->position());
    driver->seconds(1.0);
    EXPECT_LT(b->m_pHoney1->opacity(), first);
    release();
}

TEST_F(BearTest, TheDripFallsTwoHundredTimesVASecond) {
    bootAndPlay();  // v = 0.5
    Bear* b = bear();
    driver->tap(neutral());  // each touch's end starts the drip's fall again from where it is
    const float from = b->m_pHoneyDrip->position().y;
    driver->seconds(0.5);
    EXPECT_NEAR(from - b->m_pHoneyDrip->position().y, 200 * 0.5 * 0.5, 2);
}

}  // namespace
}  // namespace game::testing
