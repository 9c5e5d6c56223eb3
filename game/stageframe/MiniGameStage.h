#pragma once
// The frame of a timed mini-game: the stage frame plus how such a game ends. The game sets
// m_nOverType and calls GameOver(); a won game's stars pop once the panel has slid in, and the best
// rating is stored then.
#include "game/stageframe/StageLayer.h"

namespace game {

class MiniGameStage : public StageLayer {
  public:
    // `fullBar`: the score that fills the bar (the share's divisor).
    MiniGameStage(const StageFrameDesc& desc, float fullBar)
        : StageLayer(desc), fullBar_(fullBar) {}

    using StageLayer::GameOver;
    void GameOver() override;
    // Called with the panel layer when its slide-in ends.
    void StarGet(engine::Node* panel);
    // m_nGameScore over the full bar, in single precision.
    float scoreShare() const override { return m_nGameScore / fullBar_; }
    nlohmann::json state() const override;

    bool m_bGameOver = false;
    int m_nOverType = 0;  // 0 won, 1 bomb or dynamite, 2 time out, 3 the map confirmation
    float m_nGameScore = 0;
    engine::Sprite* m_pExplosion = nullptr;

  protected:
    bool barIgnoresPresses() const override;
    void prepareResultPanel() override;
    engine::RefPtr<engine::Action> afterPanelSlide(FruitResult* panel) override;
    void onMapConfirmation() override { m_nOverType = 3; }
    // What the game takes out of the layer before the panel comes (the fruit and the bombs).
    virtual void removeAtGameOver() {}

  private:
    float fullBar_;
};

}  // namespace game
