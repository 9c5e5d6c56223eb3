#pragma once
// What the two timed mini-games share around their play: how a game ended, its score, the ending
// that takes the play pieces away and opens the result panel by the way the game ended, and the
// star award that raises the stage's stored rating.
#include <nlohmann/json.hpp>

#include "engine/core/Sprite.h"
#include "game/stageframe/StageLayer.h"

namespace game {

// How a mini-game's frame differs from the other's.
struct MiniGameDesc {
    StageFrameDesc frame;
    float scoreDivisor;  // the score that fills the bar
};

class MiniGameLayer : public StageLayer {
  public:
    // m_nOverType values.
    enum OverType { kWon = 0, kBombTouched = 1, kTimeUp = 2, kMapAsked = 3 };

    explicit MiniGameLayer(const MiniGameDesc& desc)
        : StageLayer(desc.frame), scoreDivisor_(desc.scoreDivisor) {}

    using StageLayer::GameOver;
    void GameOver() override;
    // The panel has slid in: a won game pops its stars and stores its rating.
    void StarGet(engine::Node* panel);

    nlohmann::json state() const override;

    bool m_bGameOver = false;
    int m_nOverType = kWon;
    float m_nGameScore = 0;
    engine::Sprite* m_pExplosion = nullptr;

  protected:
    float scoreShare() const override { return m_nGameScore / scoreDivisor_; }
    bool barIgnoresPresses() const override;
    void prepareResultPanel() override;
    engine::RefPtr<engine::Action> afterPanelSlide(FruitResult* panel) override;
    void onMapConfirmation() override { m_nOverType = kMapAsked; }
    // The play pieces the stage takes out of its layer before the result panel comes.
    virtual void removePlayPieces() {}

  private:
    float scoreDivisor_;
};

}  // namespace game
