#pragma once
// A treatment stage booted on the real game and played by touch, for any stage class: into a new
// scene of the stage as the map's button opens it, the welcome card put away, the shelf tools and
// their dragged copies, pick up, move, let go, and the finger that puts a tool's working end on a
// point, computed from the stage's own tool description.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "game/app/GameState.h"
#include "game/treatment/TreatmentScene.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TreePaths.h"

namespace game::testing {

template <class Stage>
class TreatmentTest : public GameTest {
  protected:
    // From the title into a new scene of stage `number`, whose layer is of type `type`.
    void bootToStage(int number, const std::string& type,
                     std::vector<host::SettingOverride> stored = {},
                     engine::Size window = {768, 1024}) {
        boot(std::move(stored), tree::kResourceRoot, window);
        ASSERT_TRUE(runUntilScene("MainScene"));
        openScene(number, type);
    }

    void openScene(int number, const std::string& type) {
        m_nStageId = number;
        engine::director().replaceScene(Stage::scene());
        driver->frames(1);
        ASSERT_EQ(sceneName(), type);
    }

    // The welcome card, fully grown, dismissed with a touch over nothing of the game.
    void putWelcomeAway() {
        driver->seconds(0.3);
        driver->tap(neutral());
        ASSERT_TRUE(m_bTouchVisible);
        audio.drainEffects();
    }

    Stage* stage() const { return layer<Stage>(); }
    engine::Size window() const { return engine::director().windowSize(); }
    // A point over no tool, ailment or button of the stage.
    virtual engine::Vec2 neutral() const = 0;

    engine::Sprite* tool(int n) const { return stage()->m_pToolArray[size_t(n)].get(); }
    engine::Sprite* copy(int n) const { return stage()->m_pMoveArray[size_t(n)].get(); }

    // Where the finger must be for tool n's working end to lie on `target`: the copy sits at the
    // finger, its end at the tool's tip offsets of its drawn size (at u).
    engine::Vec2 fingerFor(int n, engine::Vec2 target) const {
        const Offset tip = stage()->desc().tools[size_t(n)].tip;
        const engine::Size c = copy(n)->contentSize();
        const double u = window().width / 1536.0;
        return {float(target.x - c.width * u * tip.kx), float(target.y - c.height * u * tip.ky)};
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

    static bool hasEffect(const std::vector<std::string>& effects, const std::string& name) {
        return std::find(effects.begin(), effects.end(), name) != effects.end();
    }

    engine::Vec2 finger_;
};

}  // namespace game::testing
