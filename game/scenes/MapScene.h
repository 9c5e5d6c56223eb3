#pragma once
// The stage map: five stage buttons that open one after another, the mini-games' star ratings, a
// blinking arrow at the furthest open stage, drifting clouds and some animated scenery.
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/Sprite.h"

class MapScene : public engine::Layer {
  public:
    static engine::RefPtr<engine::Scene> scene();
    const char* typeName() const override { return "MapScene"; }

    bool init();
    void ActionInit();
    void yun1Reset();
    void yun2Reset();
    void menuStage1CallBack(engine::Node* sender) { menuStageCallBack(1, sender); }
    void menuStage2CallBack(engine::Node* sender) { menuStageCallBack(2, sender); }
    void menuStage3CallBack(engine::Node* sender) { menuStageCallBack(3, sender); }
    void menuStage4CallBack(engine::Node* sender) { menuStageCallBack(4, sender); }
    void menuStage5CallBack(engine::Node* sender) { menuStageCallBack(5, sender); }
    void menuBackCallBack(engine::Node* sender);

    void onEnter() override;
    void onBackKey() override;

    engine::Sprite* m_pMapGround = nullptr;
    engine::Sprite* m_pCloud1 = nullptr;
    engine::Sprite* m_pCloud2 = nullptr;
    engine::MenuItemImage* m_pBackItem = nullptr;
    engine::MenuItemImage* m_pStageItem1 = nullptr;
    engine::MenuItemImage* m_pStageItem2 = nullptr;
    engine::MenuItemImage* m_pStageItem3 = nullptr;
    engine::MenuItemImage* m_pStageItem4 = nullptr;
    engine::MenuItemImage* m_pStageItem5 = nullptr;
    engine::Sprite* m_pArrow = nullptr;
    engine::ParticleEffect* m_pMapFire = nullptr;

  private:
    void menuStageCallBack(int stage, engine::Node* sender);
    engine::MenuItemImage* stageItem(int stage) const;
    engine::Sprite* addMapSprite(const char* frame, int z, double kx, double ky);
    engine::Vec2 mapOffset(double kx, double ky) const;
    engine::Vec2 cloudStart(const engine::Sprite* cloud) const;
};
