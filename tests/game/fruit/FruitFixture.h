#pragma once
// The fruit stage booted on the real game, with helpers that play it by touches.
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/settings/SettingsStore.h"
#include "game/app/GameState.h"
#include "game/stageframe/FruitResult.h"
#include "game/stages/fruit/FruitScene.h"
#include "tests/game/GameFixture.h"

namespace game::testing {

class FruitTest : public GameTest {
  protected:
    static constexpr engine::Size kWindow{768, 1024};  // u = v = 0.5
    static constexpr float u = 0.5f, v = 0.5f;

    void bootToFruit(std::vector<host::SettingOverride> stored = {}) {
        bootToTitle(std::move(stored));
        m_nStageId = 2;
        hostCalls();
        engine::director().replaceScene(FruitScene::scene());
        ASSERT_TRUE(runUntilScene("FruitScene", 2));
        logLines();
        hostCallsAtSetUp = hostCalls();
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

    // Runs frames until `done` holds, at most `maxFrames`; tells whether it came.
    template <class Pred>
    bool runUntil(Pred done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            driver->frames(1);
        return done();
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

    // The result panel on the stage layer (the newest if there are two).
    FruitResult* panel() const {
        FruitResult* found = nullptr;
        for (const auto& child : stageLayer()->children())
            if (auto* p = dynamic_cast<FruitResult*>(child.get()))
                found = p;
        return found;
    }

    // Frames of the visible direct children of a panel.
    static std::vector<std::string> shownImages(const engine::Node* panel) {
        std::vector<std::string> images;
        for (const auto& child : panel->children())
            if (child->isVisible() && !child->imageName().empty())
                images.push_back(child->imageName());
        return images;
    }

    // The win panel's stars as "lit" or "unlit", and whether they have been shown.
    std::vector<std::string> winStars() const {
        std::vector<std::string> stars;
        for (int tag = 1; tag <= 3; ++tag) {
            engine::Node* star = panel()->m_pWinPanel->childByTag(tag);
            stars.push_back(!star->isVisible()                      ? "hidden"
                            : star->imageName() == "xingxing1_.png" ? "lit"
                                                                    : "unlit");
        }
        return stars;
    }

    // The stars beside the bar, top to bottom, lit or not.
    std::vector<bool> barStars() const {
        std::vector<bool> lit;
        for (engine::Sprite* s : {game()->m_pStar1, game()->m_pStar2, game()->m_pStar3})
            lit.push_back(s->imageName() == "xingxing2_.png");
        return lit;
    }

    int storedRating() const { return engine::settings().getInt("Stage2State", -1); }

    std::vector<std::string> hostCallsAtSetUp;
};

}  // namespace game::testing
