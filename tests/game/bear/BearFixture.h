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
#include "tests/game/TreatmentFixture.h"

namespace game::testing {

class BearTest : public TreatmentTest<Bear> {
  protected:
    enum Tool { kHammer, kIce, kTweezers, kGlove, kTowel };

    // From the title into a new bear scene, as the map's stage button does, and past the welcome
    // panel with a touch away from the tools.
    void bootAndPlay(engine::Size window = {768, 1024}) {
        bootToStage(5, "Bear", {}, window);
        putWelcomeAway();
    }

    Bear* bear() const { return stage(); }
    // Low on the right-hand side, over no tool, ailment or button.
    engine::Vec2 neutral() const override {
        return {window().width * 0.9f, window().height * 0.05f};
    }
    engine::Sprite* sting(int i) const { return bear()->m_pStingArray[size_t(i)].get(); }

    // The finger that puts the tweezers' tip on `target`; the other tools work at the finger.
    engine::Vec2 tweezersOn(engine::Vec2 target) const { return fingerFor(kTweezers, target); }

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
};

}  // namespace game::testing
