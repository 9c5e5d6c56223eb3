#pragma once
// Stage 2: fruits fall one at a time and a tap sends one into the bar at the left edge, which 13
// fill. Every third fruit or so brings a falling pair of bombs, and a tap on a bomb loses at once.
// The 30-second clock starts with the first catch.
#include <nlohmann/json.hpp>

#include "engine/core/Label.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/ProgressBar.h"
#include "engine/core/Sprite.h"
#include "game/stageframe/MiniGameLayer.h"

class FruitScene : public game::MiniGameLayer {
  public:
    static constexpr int kFruitsToFill = 13;
    static constexpr int kClockSeconds = 30;

    FruitScene();
    static engine::RefPtr<engine::Scene> scene();
    const char* typeName() const override { return "FruitScene"; }

    bool init();

    void CreateFruit(int kind, int bombs);
    void FruitPrepared();
    void FruitReset();
    void BombReset();
    void GetFruit();
    void SceneFresh();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void update(float dt) override;
    nlohmann::json state() const override;

    engine::Size m_sizeWin;
    bool m_bGameStart = false;
    int m_nCountDown = kClockSeconds;
    float m_fSecondTimer = 0;

    engine::Sprite* m_pFruit = nullptr;
    engine::Sprite* m_pBomb1 = nullptr;
    engine::Sprite* m_pBomb2 = nullptr;
    engine::Sprite* m_pTapIt = nullptr;
    engine::Sprite* m_pStar1 = nullptr;
    engine::Sprite* m_pStar2 = nullptr;
    engine::Sprite* m_pStar3 = nullptr;
    engine::ProgressBar* m_pProgressBar = nullptr;
    engine::Label* m_pTimeLabel = nullptr;
    engine::ParticleEffect* m_pFireEffect = nullptr;
    engine::ParticleEffect* m_pFlameEffect = nullptr;

  protected:
    void removePlayPieces() override;

  private:
    // The bar's fill line at the current share: where a caught fruit flies and the fire flares.
    engine::Vec2 barFillPoint() const;
    // 400u to 999u across, from one draw of the generator.
    float randomX() const;
    // A full bar or a good enough score at time-up: fireworks, then the result.
    void winGame();
};
