#pragma once
// The rabbit stage booted on the real game, with helpers that play it by touch: pick a tool up
// from the shelf, steer its working end onto an item, let go.
#include <string>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "game/app/GameState.h"
#include "game/stageframe/FruitResult.h"
#include "game/stages/rabbit/RabbitScene.h"
#include "tests/game/GameFixture.h"

namespace game::testing {

class RabbitTest : public GameTest {
  protected:
    enum Tool { kGlasses, kTweezers, kOintment, kDryer, kScissors };

    // Straight from the title into a new rabbit scene, as the map's stage button does.
    void bootToRabbit(std::vector<host::SettingOverride> stored = {},
                      engine::Size window = {768, 1024}) {
        boot(std::move(stored), MC_RESOURCE_ROOT, window);
        ASSERT_TRUE(runUntilScene("MainScene"));
        openRabbit();
    }

    void openRabbit() {
        m_nStageId = 1;
        engine::director().replaceScene(RabbitScene::scene());
        driver->frames(1);
        ASSERT_EQ(sceneName(), "RabbitScene");
        audio.drainEffects();
    }

    // Boots and dismisses the welcome panel with a touch away from the tools.
    void bootAndPlay(std::vector<host::SettingOverride> stored = {},
                     engine::Size window = {768, 1024}) {
        bootToRabbit(std::move(stored), window);
        driver->seconds(0.3);
        driver->tap(neutral());
        ASSERT_TRUE(m_bTouchVisible);
        audio.drainEffects();
    }

    RabbitScene* rabbit() const { return layer<RabbitScene>(); }
    engine::Size window() const { return engine::director().windowSize(); }
    // A point on the rabbit's ear tips, over no tool, item or button.
    engine::Vec2 neutral() const { return {window().width * 0.5f, window().height * 0.985f}; }

    engine::Sprite* tool(int n) const { return rabbit()->m_pToolArray[size_t(n)].get(); }
    engine::Sprite* copy(int n) const { return rabbit()->m_pMoveArray[size_t(n)].get(); }

    // Where the finger must be for tool n's working end to lie on `target`. The ends are the
    // stage's tip offsets, in fractions of the copy's drawn size.
    engine::Vec2 fingerFor(int n, engine::Vec2 target) const {
        static constexpr double kTips[5][2] = {{0, 0},
                                               {-0.427536, 0.0294118},
                                               {-0.407143, 0},
                                               {-0.443662, 0.297619},
                                               {-0.399329, 0.00495049}};
        const engine::Size c = copy(n)->contentSize();
        const double u = window().width / 1536.0;
        return {float(target.x - c.width * u * kTips[n][0]),
                float(target.y - c.height * u * kTips[n][1])};
    }

    void pickUp(int n) {
        finger_ = centreOf(tool(n));
        driver->down(finger_);
    }
    void moveTo(engine::Vec2 p) {
        finger_ = p;
        driver->move(p);
    }
    // Moves the held tool so that its working end lies on the item's centre.
    void aimAt(int n, const engine::Node* item) { moveTo(fingerFor(n, centreOf(item))); }
    void release() { driver->up(finger_); }

    // Picks tool n up, treats every item in turn, lets go.
    void treatAll(int n, const std::vector<engine::RefPtr<engine::Sprite>>& items) {
        pickUp(n);
        for (const auto& item : items)
            if (item->isVisible() && item->numberOfRunningActions() == 0)
                aimAt(n, item.get());
        release();
    }

    // Each worm picked with the tweezers and dropped into the tray.
    void wormsIntoTray() {
        for (size_t i = 0; i < rabbit()->m_pWormArray.size(); ++i) {
            engine::Sprite* worm = rabbit()->m_pWormArray[i].get();
            pickUp(kTweezers);
            aimAt(kTweezers, worm);
            driver->seconds(0.5);  // the tray has slid in
            moveTo(fingerFor(kTweezers, rabbit()->m_pTray->position()));
            driver->frames(1);
            release();
            driver->seconds(0.6);  // the tray has ridden out
        }
    }

    // Does task k (1 to 5) by touch.
    void doTask(int k) {
        RabbitScene* r = rabbit();
        switch (k) {
            case 1:
                pickUp(kGlasses);
                moveTo(centreOf(r->m_pBrokenGlasses));
                release();
                break;
            case 2:
                wormsIntoTray();
                break;
            case 3:
                treatAll(kOintment, r->m_pWoundArray);
                break;
            case 4:
                treatAll(kDryer, r->m_pDebrisArray);
                break;
            case 5:
                treatAll(kScissors, r->m_pHairArray);
                break;
        }
    }

    bool hasEffect(const std::vector<std::string>& effects, const std::string& name) const {
        for (const auto& e : effects)
            if (e == name)
                return true;
        return false;
    }

    FruitResult* resultPanel() const {
        FruitResult* found = nullptr;
        if (engine::Node* l = stageLayer())
            for (const auto& child : l->children())
                if (auto* p = dynamic_cast<FruitResult*>(child.get()))
                    found = p;  // the newest
        return found;
    }

    engine::Vec2 finger_;
};

}  // namespace game::testing
