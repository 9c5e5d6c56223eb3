#pragma once
// The little girl's stage booted on the real game, with helpers that play it by touch: pick a
// tool up from the shelf, steer it, let go; thread a tear and sew it; drop the shoe out of the
// tree.
#include <string>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "game/app/GameState.h"
#include "game/stages/girl/LittleGirl.h"
#include "tests/game/TreatmentFixture.h"

namespace game::testing {

class GirlTest : public TreatmentTest<LittleGirl> {
  protected:
    enum Tool { kScissors, kTweezers, kThread, kFeather };

    void bootToGirl(engine::Size window = {768, 1024}) { bootToStage(3, "LittleGirl", {}, window); }

    // Boots and dismisses the welcome panel with a touch over nothing of the game.
    void bootAndPlay(engine::Size window = {768, 1024}) {
        bootToGirl(window);
        putWelcomeAway();
    }

    LittleGirl* girl() const { return stage(); }
    // The sky at the top right, clear of the tree, the girl and the menu bar.
    engine::Vec2 neutral() const override {
        return {window().width * 0.85f, window().height * 0.9f};
    }
    engine::Vec2 bg(double kx, double ky) const {
        const engine::Size b = girl()->m_pBackground->contentSize();
        const double v = window().height / 2048.0;
        return {float(window().width / 2 + kx * b.width * v),
                float(window().height / 2 + ky * b.height * v)};
    }

    void down(engine::Vec2 p) {
        finger_ = p;
        driver->down(p);
    }

    // Cuts the twig and waits for the shoe to land and start hopping.
    void dropShoe() {
        pickUp(kScissors);
        moveTo(fingerFor(kScissors, girl()->m_pTwig->position()));
        release();
        driver->seconds(0.75);
    }

    // Drops the thread on the tear, which opens the close-up.
    void threadTear(const engine::Sprite* tear) {
        pickUp(kThread);
        moveTo(tear->position());
        release();
    }

    // The needle through the checkpoints from the current one to the last.
    void sew() {
        static constexpr double kPoints[5][2] = {{-0.116236, -0.0512465},
                                                 {0.0092251, -0.113573},
                                                 {0.0442804, 0.0277009},
                                                 {0.190037, -0.0623268},
                                                 {0.247232, 0.0526316}};
        down(girl()->m_pNeedle->position());
        for (int s = girl()->m_nStitchStep; s < 5; ++s)
            moveTo(bg(kPoints[s][0], kPoints[s][1]));
        release();
    }

    void featherTo(const engine::Sprite* spot) {
        pickUp(kFeather);
        moveTo(spot->position());
        release();
        driver->seconds(0.55);
    }

    // Takes stuck thing i to the tray.
    void toTray(int i) {
        pickUp(kTweezers);
        moveTo(fingerFor(kTweezers, girl()->m_pItemArray[size_t(i)]->position()));
        driver->seconds(0.5);  // the tray has slid in
        moveTo(fingerFor(kTweezers, girl()->m_pTray->position()));
        driver->frames(1);
        release();
        driver->seconds(0.6);  // and has ridden out
    }

    // Does task k (1 feathers, 2 stuck things, 3 tears, 4 shoe) by touch.
    void doTask(int k) {
        LittleGirl* g = girl();
        switch (k) {
            case 1:
                featherTo(g->m_pFeatherSpot1);
                featherTo(g->m_pFeatherSpot2);
                break;
            case 2:
                for (int i = 0; i < 3; ++i)
                    toTray(i);
                break;
            case 3:
                for (const engine::Sprite* tear : {g->m_pTear1, g->m_pTear2}) {
                    threadTear(tear);
                    sew();
                    driver->seconds(1.05);  // the close-up has faded out
                }
                break;
            case 4:
                dropShoe();
                down(centreOf(g->m_pShoe));
                moveTo(bg(0.0332103, -0.418283));
                release();
                break;
        }
    }
};

}  // namespace game::testing
