#pragma once
// Stage 1: the rabbit. Five tools on the shelf at the left edge (new glasses, tweezers, ointment,
// hair dryer, scissors) against five ailments: broken glasses, four worms carried off in a tray,
// three wounds, twelve twigs and leaves, five tangled tufts.
#include <vector>

#include "game/treatment/TreatmentScene.h"
#include "game/treatment/TweezersTray.h"

class RabbitScene : public game::TreatmentScene {
  public:
    static engine::RefPtr<engine::Scene> scene();
    RabbitScene();
    const char* typeName() const override { return "RabbitScene"; }

    void InitScene() override;
    void WormRun();
    void JianDaoAction();
    void GetChongZi(int nIndex);
    void GetCaShangWill(int nIndex);
    void DropZaWu(int nIndex);
    void GetZaMao(int nIndex);
    nlohmann::json state() const override;

    // Process-wide: the worms' wriggle phase (1 or 2) and the scissors' snip step (0 or 1).
    static int s_nWormPhase;
    static int s_nSnipStep;
    static game::FaceCounters s_face;

    engine::Sprite* m_pGlasses = nullptr;
    engine::Sprite* m_pGlassesMove = nullptr;
    engine::Sprite* m_pTweezers = nullptr;
    engine::Sprite* m_pTweezersMove = nullptr;
    engine::Sprite* m_pOintmentTube = nullptr;
    engine::Sprite* m_pOintmentTubeMove = nullptr;
    engine::Sprite* m_pDryer = nullptr;
    engine::Sprite* m_pDryerMove = nullptr;
    engine::Sprite* m_pScissors = nullptr;
    engine::Sprite* m_pScissorsMove = nullptr;
    engine::Sprite* m_pTray = nullptr;
    engine::Sprite* m_pRabbit = nullptr;
    engine::Sprite* m_pEyeLeft = nullptr;
    engine::Sprite* m_pEyeRight = nullptr;
    engine::Sprite* m_pNose = nullptr;
    engine::Sprite* m_pBrokenGlasses = nullptr;
    engine::Sprite* m_pWound1 = nullptr;
    engine::Sprite* m_pWound2 = nullptr;
    engine::Sprite* m_pWound3 = nullptr;
    engine::Sprite* m_pOintment1 = nullptr;
    engine::Sprite* m_pOintment2 = nullptr;
    engine::Sprite* m_pOintment3 = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> m_pWormArray;
    std::vector<engine::RefPtr<engine::Sprite>> m_pWoundArray;
    std::vector<engine::RefPtr<engine::Sprite>> m_pDebrisArray;
    std::vector<engine::RefPtr<engine::Sprite>> m_pHairArray;
    int m_nWormIndex = -1;
    int m_bGlassesOn = 0;

  protected:
    bool toolTaskBegun(int nTool) const override;
    void toolMoved(int nTool, engine::Vec2 p) override;
    void toolReleased(int nTool) override;
    bool taskDone(int k) override;
    void clearHeldItems() override { m_nWormIndex = -1; }
    void heldItemGone(const engine::Node* gone) override { tray_.gone(gone); }
    void resetStageFlags() override { m_bGlassesOn = 0; }
    void pollStage() override;
    void releaseLists() override;

  private:
    engine::Sprite* addBodySprite(const char* frame, const char* name, int z, double kx, double ky);
    engine::Vec2 bodyPoint(double kx, double ky) const;
    // Removal actions end here: the item hidden, the held worm let go.
    engine::RefPtr<engine::Action> thenGone();
    game::TweezersTray tray_;
};
