#pragma once
// The title screen: a jungle picture with a bouncing title, a blinking bear, seven bees about their
// hive, a swing, and the start button that leads to the stage map.
#include <memory>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "game/grownups/GrownUpsCorner.h"
#include "game/grownups/GrownUpsGate.h"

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
    // The title's own touches are its menu's; these follow fingers for the grown-ups' gate only.
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void update(float dt) override;
    void openGrownUps();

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
    // Made when the gate opens; the ring only while a hold is under way.
    game::GrownUpsCorner* m_pGrownUps = nullptr;
    engine::Node* m_pGateRing = nullptr;

  private:
    engine::Sprite* addSprite(const char* frame, const char* name, float scale, int z,
                              engine::Vec2 position);
    void showRing();
    void closeRing();

    std::unique_ptr<game::GrownUpsGate> gate_;
};
