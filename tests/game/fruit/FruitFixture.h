#pragma once
// The fruit stage booted on the real game, with helpers that play it by touches.
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/stages/fruit/FruitScene.h"
#include "tests/game/MiniGameFixture.h"

namespace game::testing {

class FruitTest : public MiniGameTest {
  protected:
    static constexpr engine::Size kWindow{768, 1024};  // u = v = 0.5
    static constexpr float u = 0.5f, v = 0.5f;

    void bootToFruit(std::vector<host::SettingOverride> stored = {}) {
        bootToStage<FruitScene>(2, "FruitScene", std::move(stored));
    }

    FruitScene* game() const { return layer<FruitScene>(); }
    engine::Sprite* fruit() const { return game()->m_pFruit; }

    // The first fruit has drifted down and stopped at mid-height.
    void waitForHover() { driver->seconds(0.5 + 4.0 + 0.1); }

    static bool onScreen(const engine::Node* n) {
        const engine::Rect b = n->worldBoundingBox();
        return b.minX() >= 0 && b.maxX() <= kWindow.width && b.minY() >= 0 &&
               b.maxY() <= kWindow.height;
    }

    // Waits for the falling fruit to be wholly in the window, taps its centre and lets it fly
    // home: its 30 steps begin in the frame of the touch.
    void catchFruit() {
        const float before = game()->m_nGameScore;
        ASSERT_TRUE(runUntil([&] { return onScreen(fruit()); }, 600));
        driver->tap(centreOf(fruit()));
        driver->frames(28);
        ASSERT_EQ(game()->m_nGameScore, before + 1);
    }

    // The first catch, which starts the clock.
    void startPlaying() {
        waitForHover();
        catchFruit();
        ASSERT_TRUE(game()->m_bGameStart);
    }

    // Seeds the shared generator so that the next fall brings the bombs, and starts it.
    void startBombPass() {
        long seed = 1;
        for (;; ++seed) {
            engine::Random r;
            r.seed(seed);
            r.next();
            if (r.next() % 600 < 200)
                break;
        }
        game()->BombReset();
        engine::Random::shared().seed(seed);
        game()->FruitReset();
        ASSERT_TRUE(game()->m_pBomb1->isVisible());
    }

    int storedRating() const { return storedRatingOf(2); }
};

}  // namespace game::testing
