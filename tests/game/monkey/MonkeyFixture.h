#pragma once
// The monkey stage booted on the real game, with helpers that play it by touches.
#include <algorithm>
#include <string>
#include <vector>

#include "game/stages/monkey/MonkeyScene.h"
#include "tests/game/MiniGameFixture.h"

namespace game::testing {

inline bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class MonkeyTest : public MiniGameTest {
  protected:
    static constexpr engine::Size kWindow{768, 1024};  // u = v = 0.5
    static constexpr float u = 0.5f, v = 0.5f;

    void bootToMonkey(std::vector<host::SettingOverride> stored = {}) {
        bootToStage<MonkeyScene>(4, "MonkeyScene", std::move(stored));
    }

    MonkeyScene* game() const { return layer<MonkeyScene>(); }
    engine::Sprite* swing() const { return game()->m_pSwing; }

    // The first monkey has swung in and hangs straight down.
    void waitForRest() { driver->seconds(0.5 + 3.0 + 0.1); }

    // Holds the swing still at a pivot and an angle, carrying a monkey of kind 1.
    void holdSwing(int topIndex, float rotation, int kind = 1) {
        MonkeyScene* s = game();
        s->CreateMonkey(kind);
        swing()->stopAllActions();
        s->m_nTopIndex = topIndex;
        swing()->setPosition(s->pivot(topIndex));
        swing()->setRotation(rotation);
    }

    // Taps the load's hit point and lets the copy fly home: its 30 steps begin in the frame of
    // the touch.
    void catchMonkey() {
        const float before = game()->m_nGameScore;
        ASSERT_TRUE(swing()->isVisible());
        ASSERT_FALSE(game()->m_bCatching);
        holdSwing(0, 0, 0);
        driver->tap(game()->GetMonkeyPos());
        driver->frames(28);
        ASSERT_EQ(game()->m_nGameScore, before + 1);
    }

    // The first catch, which starts the clock.
    void startPlaying() {
        waitForRest();
        catchMonkey();
        ASSERT_TRUE(game()->m_bGameStart);
    }

    // Catches until the score is `score`; the next load may sweep in meanwhile.
    void catchUntil(int score) {
        while (game()->m_nGameScore < float(score) && !game()->m_bGameOver)
            ASSERT_NO_FATAL_FAILURE(catchMonkey());
    }

    int storedRating() const { return storedRatingOf(4); }
};

}  // namespace game::testing
