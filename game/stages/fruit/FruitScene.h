#pragma once
// Stage 2: fruits fall one at a time and a tap sends one into the bar at the left edge, which 13
// fill. Every third fruit or so brings a falling pair of bombs, and a tap on a bomb loses at once.
// The 30-second clock starts with the first catch.
#include <nlohmann/json.hpp>

#include "engine/core/ParticleEffect.h"
#include "engine/core/Sprite.h"
#include "game/stageframe/MiniGameLayer.h"

class FruitScene : public game::MiniGameLayer {
  public:
    static constexpr int kFruitsToFill = 13;

    FruitScene();
    static engine::RefPtr<engine::Scene> scene();
    const char* typeName() const override { return "FruitScene"; }

    bool setUpPlay() override;
    void prepared() override { FruitPrepared(); }

    void CreateFruit(int kind, int bombs);
    void FruitPrepared();
    void FruitReset();
    void BombReset();
    void GetFruit();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void update(float dt) override;

    engine::Sprite* m_pFruit = nullptr;
    engine::Sprite* m_pBomb1 = nullptr;
    engine::Sprite* m_pBomb2 = nullptr;
    engine::Sprite* m_pTapIt = nullptr;
    engine::ParticleEffect* m_pFlameEffect = nullptr;
    bool m_bCatching = false;  // the fruit is flying into the bar

  protected:
    void removePlayPieces() override;
    bool catchInFlight() const override { return m_bCatching; }

  private:
    // 400u to 999u across, from one draw of the generator.
    float randomX() const;
};
