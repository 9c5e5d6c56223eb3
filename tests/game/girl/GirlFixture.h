#pragma once
// The little girl's stage booted on the real game, with helpers that play it by touch: pick a
// tool up from the shelf, steer it, let go; thread a tear and sew it; drop the shoe out of the
// tree.
#include <string>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "game/app/GameState.h"
#include "game/stages/girl/LittleGirl.h"
#include "tests/game/GameFixture.h"

namespace game::testing {

class GirlTest : public GameTest {
  protected:
    enum Tool { kScissors, kTweezers, kThread, kFeather };

    void bootToGirl(engine::Size window = {768, 1024}) {
        boot({}, MC_RESOURCE_ROOT, window);
        ASSERT_TRUE(runUntilScene("MainScene"));
        m_nStageId = 3;
        engine::director().replaceScene(LittleGirl::scene());
        driver->frames(1);
        ASSERT_EQ(sceneName(), "LittleGirl");
    }

    // Boots and dismisses the welcome panel with a touch over nothing of the game.
    void bootAndPlay(engine::Size window = {768, 1024}) {
        bootToGirl(window);
        driver->seconds(0.3);
        driver->tap(neutral());
        ASSERT_TRUE(m_bTouchVisible);
        audio.drainEffects();
    }

    LittleGirl* girl() const { return layer<LittleGirl>(); }
    engine::Size window() const { return engine::director().windowSize(); }
    // The sky at the top right, clear of the tree, the girl and the menu bar.
    engine::Vec2 neutral() const { return {window().width * 0.85f, window().height * 0.9f}; }
    engine::Vec2 bg(double kx, double ky) const {
        const engine::Size b = girl()->m_pBackground->contentSize();
        const double v = window().height / 2048.0;
        return {float(window().width / 2 + kx * b.width * v),
                float(window().height / 2 + ky * b.height * v)};
    }

    engine::Sprite* tool(int n) const { return girl()->m_pToolArray[size_t(n)].get(); }
    engine::Sprite* copy(int n) const { return girl()->m_pMoveArray[size_t(n)].get(); }

    // Where the finger must be for the scissors' or tweezers' working end to lie on `target`.
    engine::Vec2 fingerFor(int n, engine::Vec2 target) const {
        static constexpr double kTips[2][2] = {{-0.432584, 0.0760869}, {-0.427778, -0.0423729}};
        const engine::Size c = copy(n)->contentSize();
        const double u = window().width / 1536.0;
        return {float(target.x - c.width * u * kTips[n][0]),
                float(target.y - c.height * u * kTips[n][1])};
    }

    void down(engine::Vec2 p) {
        finger_ = p;
        driver->down(p);
    }
    void pickUp(int n) { down(centreOf(tool(n))); }
    void moveTo(engine::Vec2 p) {
        finger_ = p;
        driver->move(p);
    }
    void release() { driver->up(finger_); }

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

    bool hasEffect(const std::vector<std::string>& effects, const std::string& name) const {
        for (const auto& e : effects)
            if (e == name)
                return true;
        return false;
    }

    engine::Vec2 finger_;
};

}  // namespace game::testing
