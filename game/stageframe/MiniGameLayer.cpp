#include "game/stageframe/MiniGameLayer.h"

#include "engine/core/Actions.h"
#include "game/app/GameState.h"
#include "game/stageframe/FruitResult.h"
#include "game/stageframe/Rating.h"

using namespace engine;

namespace game {

bool MiniGameLayer::barIgnoresPresses() const {
    return StageLayer::barIgnoresPresses() || m_bGameOver;
}

void MiniGameLayer::GameOver() {
    m_pExplosion->setVisible(false);
    switch (m_nOverType) {
        case kWon:
            m_bFinishGame = true;
            GameOver(FruitResult::kWon, scoreShare());
            break;
        case kBombTouched:
        case kTimeUp:
            m_bFinishGame = false;
            GameOver(m_nOverType, 0);
            break;
        default:  // the map confirmation is not an ending
            break;
    }
}

void MiniGameLayer::prepareResultPanel() {
    // The layer's own timers (fireworks, the ending pause) end here; its children's actions go on.
    stopAllActions();
    removePlayPieces();
    m_pShade->setVisible(true);
    m_bGameOver = true;
}

RefPtr<Action> MiniGameLayer::afterPanelSlide(FruitResult*) {
    return CallFuncN::create([this](Node* panel) { StarGet(panel); });
}

void MiniGameLayer::StarGet(Node* panel) {
    Node* winPanel = panel->childByTag(3);
    if (m_nOverType != kWon || !winPanel)
        return;
    Node* stars[3] = {winPanel->childByTag(1), winPanel->childByTag(2), winPanel->childByTag(3)};
    for (Node* star : stars) {
        star->setScale(0);
        star->setVisible(true);
    }
    const int rating = starRating(scoreShare());
    // The stored rating never goes down.
    if (rating > 0 && stageState(frameDesc().number) < rating)
        storeStageState(frameDesc().number, rating);
    auto pop = [] {
        return std::vector<RefPtr<Action>>{ScaleTo::create(0.1, 1.2f), ScaleTo::create(0.1, 1.0f),
                                           ScaleTo::create(0.1, 1.2f), ScaleTo::create(0.1, 1.0f)};
    };
    constexpr double kPopDelay[3] = {0, 0.4, 0.8};
    for (int i = 0; i < 3; ++i) {
        std::vector<RefPtr<Action>> steps = pop();
        if (kPopDelay[i] > 0)
            steps.insert(steps.begin(), DelayTime::create(kPopDelay[i]));
        stars[i]->runAction(Sequence::create(std::move(steps)));
    }
}

nlohmann::json MiniGameLayer::state() const {
    nlohmann::json out = StageLayer::state();
    out["m_bGameOver"] = m_bGameOver;
    out["m_nOverType"] = m_nOverType;
    out["m_nGameScore"] = m_nGameScore;
    return out;
}

}  // namespace game
