#pragma once
// The stage map: a button for each stage of the table, opening one after another, the mini-games'
// star ratings, a blinking arrow at the furthest open stage, drifting clouds and some animated
// scenery.
#include <vector>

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
    void menuStageCallBack(int stage, engine::Node* sender);
    void menuBackCallBack(engine::Node* sender);

    void onEnter() override;
    void onBackKey() override;

    engine::Sprite* m_pMapGround = nullptr;
    engine::Sprite* m_pCloud1 = nullptr;
    engine::Sprite* m_pCloud2 = nullptr;
    engine::MenuItemImage* m_pBackItem = nullptr;
    // Stage N's button, named "m_pStageItemN".
    engine::MenuItemImage* stageItem(int stage) const { return m_pStageItems[size_t(stage - 1)]; }
    engine::Sprite* m_pArrow = nullptr;
    engine::ParticleEffect* m_pMapFire = nullptr;
    std::vector<engine::MenuItemImage*> m_pStageItems;

  private:
    void addStageButtons(engine::Menu* menu);
    void addRatingStars();
    void addArrow();
    engine::Sprite* addMapSprite(const char* frame, int z, double kx, double ky);
    engine::Vec2 mapOffset(double kx, double ky) const;
    engine::Vec2 cloudStart(const engine::Sprite* cloud) const;
};
