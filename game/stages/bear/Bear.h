#pragma once
// Stage 5: the bear. Five tools on a shelf hanging in the top-left corner (hammer, ice cube,
// tweezers, glove, towel) against five ailments: a watermelon stuck on its head, five blisters,
// six bee stings carried off in a tray, three bees at its head caught in the beehive, and two
// patches of honey with a dripping drop. Six more bees buzz round the hive.
#include <vector>

#include "game/treatment/TreatmentScene.h"
#include "game/treatment/TweezersTray.h"

class Bear : public game::TreatmentScene {
  public:
    static engine::RefPtr<engine::Scene> scene();
    Bear();
    const char* typeName() const override { return "Bear"; }

    void InitScene() override;
    void ZaXiGuaAction();
    void ZaXiGuaEnd();
    void GetChongZi(int nIndex);
    void GetMiFeng();
    void MiFengAction();
    void FengMiDiLuo();
    void FengMiDiLuoEnd();
    nlohmann::json state() const override;

    static game::FaceCounters s_face;

    engine::Sprite* m_pHammer = nullptr;
    engine::Sprite* m_pHammerMove = nullptr;
    engine::Sprite* m_pIce = nullptr;
    engine::Sprite* m_pIceMove = nullptr;
    engine::Sprite* m_pTweezers = nullptr;
    engine::Sprite* m_pTweezersMove = nullptr;
    engine::Sprite* m_pGlove = nullptr;
    engine::Sprite* m_pGloveMove = nullptr;
    engine::Sprite* m_pTowel = nullptr;
    engine::Sprite* m_pTowelMove = nullptr;
    engine::Sprite* m_pHive = nullptr;
    engine::Sprite* m_pTray = nullptr;
    engine::Sprite* m_pBear = nullptr;
    engine::Sprite* m_pEyeLeft = nullptr;
    engine::Sprite* m_pEyeRight = nullptr;
    engine::Sprite* m_pNose = nullptr;
    engine::Sprite* m_pHoney1 = nullptr;
    engine::Sprite* m_pHoney2 = nullptr;
    engine::Sprite* m_pHoneyDrip = nullptr;
    engine::Sprite* m_pMelon = nullptr;
    engine::Sprite* m_pBee1 = nullptr;
    engine::Sprite* m_pBee2 = nullptr;
    engine::Sprite* m_pBee3 = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> m_pStingArray;
    std::vector<engine::RefPtr<engine::Sprite>> m_pBlisterArray;
    std::vector<engine::RefPtr<engine::Sprite>> m_pIceArray;
    std::vector<engine::RefPtr<engine::Sprite>> m_pHiveBeeArray;
    // Blows landed: -1 none, 0 to 3 after blows 1 to 4, 5 more while a blow is on its way, 9 gone.
    int m_nMelonState = -1;
    int m_nBeeIndex = -1;   // the head bee (1 to 3) flying into the hive; -1 none
    int m_nHoldIndex = -1;  // the sting in the tweezers; -1 none
    int m_nIced[5] = {0, 0, 0, 0, 0};
    int m_bWipeHoney1 = 0;  // a wipe of the patch has been started in this touch
    int m_bWipeHoney2 = 0;

  protected:
    void toolPicked(int nTool) override;
    bool toolTaskBegun(int nTool) const override;
    void toolMoved(int nTool, engine::Vec2 p) override;
    void toolReleased(int nTool) override;
    game::ToolFreeze toolFreeze() const override;
    void touchEndedStage() override;
    bool taskDone(int k) override;
    void clearHeldItems() override;
    void heldItemGone(const engine::Node* gone) override;
    void resetStageFlags() override;
    void pollStage() override;
    void releaseLists() override;

  private:
    engine::Sprite* addBearSprite(const char* frame, const std::string& name, int z,
                                  game::Offset at);
    engine::Sprite* headBee(int index) const;  // 1 to 3
    bool anyHeadBeeHidden() const;
    void hammerOverMelon();
    void iceOnBlister();
    void gloveMoved();
    void towelMoved();
    void wipe(engine::Sprite* honey, int& started, engine::Sprite* alongside);
    void releaseGlove();
    engine::RefPtr<engine::Action> thenGone();
    game::TweezersTray tray_;
};
