#pragma once
// Stage 3: the little girl. Four tools on the shelf in the bottom-left corner (scissors, tweezers,
// thread, feather) against four tasks: a shoe stuck in a tree behind a twig, three things stuck on
// her taken off to a tray, two tears in her clothes sewn in a close-up with a needle, two feathers
// put into her hair. Her eyes follow the finger.
#include <vector>

#include "game/treatment/TreatmentScene.h"
#include "game/treatment/TweezersTray.h"

class LittleGirl : public game::TreatmentScene {
  public:
    static engine::RefPtr<engine::Scene> scene();
    LittleGirl();
    const char* typeName() const override { return "LittleGirl"; }

    void InitScene() override;
    // Whether the current needle checkpoint lies in the 80 v square around p, edges included.
    bool IsZhenMoveCorrect(engine::Vec2 p) const;
    void EyeAction(engine::Vec2 p);
    void JianDaoAction();
    void XieZiDropEnd();
    void GetYuMao();
    void GetYuMaoEnd();
    void GetChongZi(int index);
    nlohmann::json state() const override;

    // What m_nToolIndex holds beyond the shelf tools.
    static constexpr int kNeedle = 4;
    static constexpr int kShoe = 5;

    // Process-wide: the scissors' snip step (0 or 1).
    static int s_nSnipState;
    static game::FaceCounters s_face;

    engine::Sprite* m_pScissors = nullptr;
    engine::Sprite* m_pScissorsMove = nullptr;
    engine::Sprite* m_pTweezers = nullptr;
    engine::Sprite* m_pTweezersMove = nullptr;
    engine::Sprite* m_pThread = nullptr;
    engine::Sprite* m_pThreadMove = nullptr;
    engine::Sprite* m_pFeather = nullptr;
    engine::Sprite* m_pFeatherMove = nullptr;
    engine::Sprite* m_pTray = nullptr;
    engine::Sprite* m_pGirl = nullptr;
    engine::Sprite* m_pEyeLeft = nullptr;
    engine::Sprite* m_pEyeRight = nullptr;
    engine::Sprite* m_pHair = nullptr;
    engine::Sprite* m_pHeadscarf = nullptr;
    engine::Sprite* m_pFeatherSpot1 = nullptr;
    engine::Sprite* m_pFeatherSpot2 = nullptr;
    engine::Sprite* m_pItem1 = nullptr;
    engine::Sprite* m_pItem2 = nullptr;
    engine::Sprite* m_pItem3 = nullptr;
    engine::Sprite* m_pTear1 = nullptr;
    engine::Sprite* m_pTear2 = nullptr;
    engine::Sprite* m_pTwig = nullptr;
    engine::Sprite* m_pShoe = nullptr;
    engine::Sprite* m_pShoeOn = nullptr;
    engine::Sprite* m_pSewBack = nullptr;
    engine::Sprite* m_pMagnifier = nullptr;
    engine::Sprite* m_pTearZoom = nullptr;
    engine::Sprite* m_pStitch = nullptr;
    engine::Sprite* m_pNeedle = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> m_pItemArray;
    int m_nShoeState = 0;  // 0 in the tree, 1 falling, 2 on the ground, 3 on the foot
    int m_nHoldIndex = -1;
    int m_nSewTear = 0;  // 0 no close-up, else the tear being sewn
    int m_nStitchStep = 0;
    int m_nFeatherSpot = 0;  // the place a feather is flying to, 0 none

  protected:
    bool toolTaskBegun(int nTool) const override;
    void toolPicked(int nTool) override;
    float toolArrowTilt(int nTool) const override;
    void toolMoved(int nTool, engine::Vec2 p) override;
    void toolReleased(int nTool) override;
    void heldItemReleased(int held) override;
    game::ToolFreeze toolFreeze() const override;
    bool taskDone(int k) override;
    void clearHeldItems() override { m_nHoldIndex = -1; }
    void heldItemGone(const engine::Node* gone) override { tray_.gone(gone); }
    int toolTask(int nTool) const override;
    void resetStageFlags() override;
    void pollStage() override { tray_.poll(); }
    void touchBeganStage(engine::Vec2 p) override;
    void touchMovedStage(engine::Vec2 p) override;
    void releaseLists() override;

  private:
    engine::Sprite* addPart(const char* frame, const char* name, int z, game::Offset at,
                            float rotation = 0);
    engine::Sprite* addWhole(const char* picture, const char* name, int z);
    void cutTwig();
    void openSewing(int tear);
    void stitch(engine::Vec2 p);
    void dragShoe(engine::Vec2 p);
    void hop();
    engine::Vec2 stitchPoint(game::Offset at) const;
    engine::Sprite* featherSpot(int place) const;
    game::TweezersTray tray_;
};
