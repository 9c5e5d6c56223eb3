#pragma once
// The bear stage booted on the real game, with helpers that play it by touch: pick a tool up from
// the hanging shelf, steer it onto an ailment, let go.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/app/GameState.h"
#include "game/stageframe/FruitResult.h"
#include "game/stages/bear/Bear.h"
#include "tests/game/GameFixture.h"

namespace game::testing {

class BearTest : public GameTest {
  protected:
    enum Tool { kHammer, kIce, kTweezers, kGlove, kTowel };

    // From the title into a new bear scene, as the map's stage button does, and past the welcome
    // panel with a touch away from the tools.
    void bootAndPlay(engine::Size window = {768, 1024}) {
        boot({}, MC_RESOURCE_ROOT, window);
        ASSERT_TRUE(runUntilScene("MainScene"));
        m_nStageId = 5;
        engine::director().replaceScene(Bear::scene());
        driver->frames(1);
        ASSERT_EQ(sceneName(), "Bear");
        driver->seconds(0.3);
        driver->tap(neutral());
        ASSERT_TRUE(m_bTouchVisible);
        audio.drainEffects();
    }

    Bear* bear() const { return layer<Bear>(); }
    engine::Size window() const { return engine::director().windowSize(); }
    // Low on the right-hand side, over no tool, ailment or button.
    engine::Vec2 neutral() const { return {window().width * 0.9f, window().height * 0.05f}; }

    engine::Sprite* tool(int n) const { return bear()->m_pToolArray[size_t(n)].get(); }
    engine::Sprite* copy(int n) const { return bear()->m_pMoveArray[size_t(n)].get(); }
    engine::Sprite* sting(int i) const { return bear()->m_pStingArray[size_t(i)].get(); }

    // The finger that puts the tweezers' tip on `target`; the other tools work at the finger.
    engine::Vec2 tweezersOn(engine::Vec2 target) const {
        const engine::Size c = copy(kTweezers)->contentSize();
        const double u = window().width / 1536.0;
        return {float(target.x + c.width * u * 0.435065),
                float(target.y - c.height * u * 0.0172414)};
    }

    void pickUp(int n) {
        finger_ = centreOf(tool(n));
        driver->down(finger_);
    }
    void moveTo(engine::Vec2 p) {
        finger_ = p;
        driver->move(p);
    }
    void release() { driver->up(finger_); }
    // Moves in steps of at most 10 points, so that what the tool carries keeps up.
    void dragTo(engine::Vec2 p) {
        const engine::Vec2 from = finger_;
        const float d = std::max(std::abs(p.x - from.x), std::abs(p.y - from.y));
        const int steps = std::max(1, int(d / 10) + 1);
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (p - from) * (float(i) / steps));
    }

    // Takes sting i with the tweezers; `intoTray` carries it there, otherwise it is let go where
    // it was taken.
    void pullSting(int i, bool intoTray) {
        pickUp(kTweezers);
        moveTo(tweezersOn(sting(i)->position()));
        if (intoTray) {
            driver->seconds(0.5);  // the tray has slid in
            moveTo(tweezersOn(bear()->m_pTray->position()));
            driver->frames(1);
        }
        release();
    }

    // The glove carries the hive until the bee's catch point, 50u right of the hive, is on it.
    void catchBee(engine::Sprite* bee) {
        const float u = window().width / 1536;
        pickUp(kGlove);
        dragTo(bear()->m_pHive->position());
        dragTo(bee->position() - engine::Vec2{50 * u, 0});
    }

    // Every task done by touch, in shelf order; returns when the last removal has ended.
    void allTasks() {
        Bear* b = bear();
        // A blow starts on a move over the melon and lands 1.4 s later.
        pickUp(kHammer);
        for (int blow = 0; blow < 5; ++blow) {
            moveTo(b->m_pMelon->position());
            driver->seconds(1.45);
        }
        release();
        for (int i = 0; i < 5; ++i) {
            pickUp(kIce);
            moveTo(b->m_pIceArray[size_t(i)]->position());
            release();
        }
        for (int i = 0; i < 6; ++i) {
            pullSting(i, true);
            driver->seconds(0.6);
        }
        for (engine::Sprite* bee : {b->m_pBee1, b->m_pBee2, b->m_pBee3}) {
            catchBee(bee);
            driver->seconds(0.6);
            release();
        }
        pickUp(kTowel);
        moveTo(b->m_pHoney1->position());
        driver->seconds(5.1);
        moveTo(b->m_pHoney2->position());
        driver->seconds(5.1);
        release();
    }

    bool hasEffect(const std::vector<std::string>& effects, const std::string& name) const {
        return std::find(effects.begin(), effects.end(), name) != effects.end();
    }

    engine::Vec2 finger_;
};

}  // namespace game::testing
