#pragma once
// What the tests of both mini-games look at: the result panel over the stage, its stars, the stars
// beside the bar, and the stored rating.
#include <string>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "game/app/GameState.h"
#include "game/stageframe/FruitResult.h"
#include "game/stageframe/MiniGameLayer.h"
#include "tests/game/GameFixture.h"

namespace game::testing {

class MiniGameTest : public GameTest {
  protected:
    // Boots to the title, then opens the stage as the map does.
    template <class Stage>
    void bootToStage(int stage, const std::string& type,
                     std::vector<host::SettingOverride> stored) {
        bootToTitle(std::move(stored));
        m_nStageId = stage;
        hostCalls();
        engine::director().replaceScene(Stage::scene());
        ASSERT_TRUE(runUntilScene(type, 2));
        logLines();
        hostCallsAtSetUp = hostCalls();
    }

    MiniGameLayer* miniGame() const { return layer<MiniGameLayer>(); }

    // Runs frames until `done` holds, at most `maxFrames`; tells whether it came.
    template <class Pred>
    bool runUntil(Pred done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            driver->frames(1);
        return done();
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
        for (int k = 1; k <= 3; ++k) {
            engine::Sprite* star = panel()->winStar(k);
            stars.push_back(!star->isVisible()                      ? "hidden"
                            : star->imageName() == "xingxing1_.png" ? "lit"
                                                                    : "unlit");
        }
        return stars;
    }

    // The stars beside the bar, top to bottom, lit or not.
    std::vector<bool> barStars() const {
        std::vector<bool> lit;
        const MiniGameLayer* g = miniGame();
        for (engine::Sprite* s : {g->m_pStar1, g->m_pStar2, g->m_pStar3})
            lit.push_back(s->imageName() == "xingxing2_.png");
        return lit;
    }

    int storedRatingOf(int stage) const {
        return engine::settings().getInt(stageStateKey(stage), -1);
    }

    std::vector<std::string> hostCallsAtSetUp;
};

}  // namespace game::testing
