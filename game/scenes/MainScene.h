#pragma once
// The title screen: a jungle picture with a bouncing title, a blinking bear, seven bees about their
// hive, a swing, and the start button that leads to the stage map.
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

class MainScene : public engine::Layer {
  public:
    static engine::RefPtr<engine::Scene> scene();
    const char* typeName() const override { return "MainScene"; }

    bool init();
    void BearYanPiAction();
    void MiFengAction();
    void menuStartCallBack(engine::Node* sender);

    void onEnter() override;
    void onExit() override;
    void onBackKey() override;

    // The next step of the bear's blink, shared by every title scene of the process.
    static int s_nBlinkStep;

    engine::Sprite* m_pBackground = nullptr;
    engine::Sprite* m_pTitle = nullptr;
    engine::Sprite* m_pBear = nullptr;
    engine::Sprite* m_pMelon = nullptr;
    engine::Sprite* m_pStand = nullptr;
    engine::Sprite* m_pEyelid = nullptr;
    engine::Sprite* m_pHive = nullptr;
    engine::Sprite* m_pBee1 = nullptr;
    engine::Sprite* m_pBee2 = nullptr;
    engine::Sprite* m_pBee3 = nullptr;
    engine::Sprite* m_pBee4 = nullptr;
    engine::Sprite* m_pBee5 = nullptr;
    engine::Sprite* m_pBee6 = nullptr;
    engine::Sprite* m_pBee7 = nullptr;
    engine::Sprite* m_pSwing = nullptr;
    engine::Sprite* m_pRabbit = nullptr;
    engine::MenuItemImage* m_pStartItem = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> m_pBeeList;

  private:
    engine::Sprite* addSprite(const char* frame, const char* name, float scale, int z,
                              engine::Vec2 position);
};
