#pragma once
// The rabbit stage booted on the real game, with helpers that play it by touch: pick a tool up
// from the shelf, steer its working end onto an item, let go.
#include <string>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "game/app/GameState.h"
#include "game/stageframe/FruitResult.h"
#include "game/stages/rabbit/RabbitScene.h"
#include "tests/game/TreatmentFixture.h"

namespace game::testing {

class RabbitTest : public TreatmentTest<RabbitScene> {
  protected:
    enum Tool { kGlasses, kTweezers, kOintment, kDryer, kScissors };

    // Straight from the title into a new rabbit scene, as the map's stage button does.
    void bootToRabbit(std::vector<host::SettingOverride> stored = {},
                      engine::Size window = {768, 1024}) {
        bootToStage(1, "RabbitScene", std::move(stored), window);
        audio.drainEffects();
    }

    void openRabbit() {
        openScene(1, "RabbitScene");
        audio.drainEffects();
    }

    // Boots and dismisses the welcome panel with a touch away from the tools.
    void bootAndPlay(std::vector<host::SettingOverride> stored = {},
                     engine::Size window = {768, 1024}) {
        bootToRabbit(std::move(stored), window);
        putWelcomeAway();
    }

    RabbitScene* rabbit() const { return stage(); }
    // A point on the rabbit's ear tips, over no tool, item or button.
    engine::Vec2 neutral() const override {
        return {window().width * 0.5f, window().height * 0.985f};
    }

    // Moves the held tool so that its working end lies on the item's centre.
    void aimAt(int n, const engine::Node* item) { moveTo(fingerFor(n, centreOf(item))); }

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

    FruitResult* resultPanel() const {
        FruitResult* found = nullptr;
        if (engine::Node* l = stageLayer())
            for (const auto& child : l->children())
                if (auto* p = dynamic_cast<FruitResult*>(child.get()))
                    found = p;  // the newest
        return found;
    }
};

}  // namespace game::testing
