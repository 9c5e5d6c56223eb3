#pragma once
// A made-up treatment stage on the real resources, for what the rabbit does not use of the core: a
// shelf hanging from the top-left corner, a tray whose delivered items sit above it, a looping
// pick-up sound with the sounds stopped after the stage's own touch-end steps, the move hook, a
// held thing of the stage's own and the tool freeze. It records which hooks ran.
#include <string>
#include <vector>

#include "game/app/Layout.h"
#include "game/app/SceneFactory.h"
#include "game/treatment/TreatmentScene.h"
#include "game/treatment/TweezersTray.h"

namespace game::testing {

class ProbeStage : public TreatmentScene {
  public:
    enum Tool { kTweezers, kIce };
    static constexpr int kOwnItem = 5;  // m_nToolIndex while the stage's own thing is held

    // `number` is the stage number its frame shows and stores its state under.
    explicit ProbeStage(int number = 5);
    static engine::RefPtr<engine::Scene> scene() { return sceneWithLayer<ProbeStage>(); }
    const char* typeName() const override { return "ProbeStage"; }

    engine::Sprite* m_pTweezers = nullptr;
    engine::Sprite* m_pTweezersMove = nullptr;
    engine::Sprite* m_pIce = nullptr;
    engine::Sprite* m_pIceMove = nullptr;
    engine::Sprite* m_pTray = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> m_pItemArray;
    int m_nHoldIndex = -1;
    TweezersTray tray;

    // Set by the tests.
    bool grabOwnItem = false;  // a touch that begins is the stage's own
    ToolFreeze freeze = ToolFreeze::None;
    bool tasksDone[2] = {false, false};
    // "moved N", "stage move N at X,Y" (the held copy's place), "released N", "own released N",
    // "stage end, looping N".
    std::vector<std::string> calls;

  protected:
    void InitScene() override;
    bool toolTaskBegun(int nTool) const override;
    void toolMoved(int nTool, engine::Vec2 p) override;
    void toolReleased(int nTool) override;
    void heldItemReleased(int n) override;
    ToolFreeze toolFreeze() const override { return freeze; }
    void touchBeganStage(engine::Vec2) override;
    void touchMovedStage(engine::Vec2 p) override;
    void touchEndedStage() override;
    void pollStage() override { tray.poll(); }
    bool taskDone(int k) override { return tasksDone[k - 1]; }
    void clearHeldItems() override { m_nHoldIndex = -1; }
    void heldItemGone(const engine::Node* gone) override { tray.gone(gone); }
    void releaseLists() override;
};

}  // namespace game::testing
