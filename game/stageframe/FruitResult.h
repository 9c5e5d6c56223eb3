#pragma once
// The one modal panel every stage shows over itself: a mini-game's win or loss, the map
// confirmation, a treatment stage's congratulation. Its buttons lead to the next stage, a replay,
// the map, or back into play.
#include <functional>

#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

class FruitResult : public engine::Layer {
  public:
    // Display modes, the first argument of ResultShow.
    enum Mode { kWon = 0, kBombLost = 1, kTimeLost = 2, kMapConfirmation = 3, kCongratulation = 4 };

    static engine::RefPtr<FruitResult> create();
    const char* typeName() const override { return "FruitResult"; }

    bool init();
    void ResultShow(int nType, float fRate, int nStage);

    void menuChongwanCallback(engine::Node* sender);
    void menuNextCallback(engine::Node* sender);
    void menuToMapCallback(engine::Node* sender);
    void menuCloseCallback(engine::Node* sender);
    void menuClose3Callback(engine::Node* sender);
    void menuNoToMapCallback(engine::Node* sender);

    // Star 1 to 3 of the win panel.
    engine::Sprite* winStar(int k) const { return parts_.star[k - 1]; }
    // What the map confirmation's no and close do to the stage under the panel: take its shade
    // away.
    void setBackToPlay(std::function<void()> fn) { backToPlay_ = std::move(fn); }

    engine::Sprite* m_pWinPanel = nullptr;
    engine::Sprite* m_pFailPanel = nullptr;
    engine::Sprite* m_pAskPanel = nullptr;
    engine::Sprite* m_pLevelSign = nullptr;
    engine::Sprite* m_pLevelNumber = nullptr;
    engine::Sprite* m_pStageIcon = nullptr;
    int m_nShowType = 0;
    int m_nStageNumber = 0;

  private:
    // Every way out of the panel first gives input back and drops a pending ending.
    void leave();
    void backToPlay();

    // The panels' parts that the modes switch on and off.
    struct Parts {
        engine::Sprite *tryAgain, *oh, *timeOut, *caption;
        engine::Sprite* star[3];
        engine::MenuItemImage *winClose, *winReplay, *winNext;
        engine::MenuItemImage *failClose, *failReplay, *failToMap;
        engine::MenuItemImage *askClose, *askYes, *askNo, *askReplay, *askNext;
    } parts_{};
    engine::RefPtr<engine::Sprite> levelSign_;
    std::function<void()> backToPlay_;
};
