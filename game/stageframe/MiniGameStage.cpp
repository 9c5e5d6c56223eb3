/*
 * Turns m_nOverType into a result panel and, for a win, stores the rating and pops the stars.
 * GameOver() hands the mode to StageLayer, which calls prepareResultPanel() before the panel is
 * added and StarGet() once its slide-in ends. The score share is read at both points, so
 * m_nGameScore must stay unchanged between them for panel and rating to agree.
 */
#include "game/stageframe/MiniGameStage.h"

#include "engine/core/Actions.h"
#include "game/app/GameState.h"
#include "game/stageframe/FruitResult.h"
#include "game/stageframe/Rating.h"

using namespace engine;

namespace game {

bool MiniGameStage::barIgnoresPresses() const {
    return !m_bTouchVisible || m_bGameOver;
}

void MiniGameStage::GameOver() {
    if (m_pExplosion)
        m_pExplosion->setVisible(false);
    switch (m_nOverType) {
        case 0:
            m_bFinishGame = true;
            GameOver(FruitResult::kWon, scoreShare());
            break;
        case 1:
        case 2:
            m_bFinishGame = false;
            // Types 1 and 2 equal FruitResult's kBombLost and kTimeLost, so they pass unchanged as
            // the mode.
            GameOver(m_nOverType, 0);
            break;
        default:  // the map confirmation is up: it is the panel already
            break;
    }
}

void MiniGameStage::prepareResultPanel() {
    // Only the layer's own actions stop; its children's animations go on under the shade.
    stopAllActions();
    removeAtGameOver();
    m_pShade->setVisible(true);
    m_bGameOver = true;
}

RefPtr<Action> MiniGameStage::afterPanelSlide(FruitResult*) {
    // Returned for losses too; StarGet() drops those by m_nOverType.
    return CallFuncN::create([this](Node* panel) { StarGet(panel); });
}

void MiniGameStage::StarGet(Node* panel) {
    // The panel must hold a child tagged 3 with children tagged 1 to 3, even after a loss, as they
    // are looked up before the result is checked.
    Node* win = panel->childByTag(3);
    Node* stars[3] = {win->childByTag(1), win->childByTag(2), win->childByTag(3)};
    if (m_nOverType != 0)
        return;
    for (Node* star : stars) {
        star->setScale(0);
        star->setVisible(true);
    }
    const int rating = starRating(scoreShare());
    const int stage = frameDesc().number;
    // The stored rating never goes down.
    if (rating > 0 && stageState(stage) < rating)
        storeStageState(stage, rating);
    // The second star waits 0.4 s and the third 0.8 s, the length of one and two pops.
    for (int k = 0; k < 3; ++k) {
        std::vector<RefPtr<Action>> pop;
        if (k > 0)
            pop.push_back(DelayTime::create(0.4 * k));
        for (int twice = 0; twice < 2; ++twice) {
            pop.push_back(ScaleTo::create(0.1, 1.2f));
            pop.push_back(ScaleTo::create(0.1, 1.0f));
        }
        stars[k]->runAction(Sequence::create(std::move(pop)));
    }
}

nlohmann::json MiniGameStage::state() const {
    nlohmann::json out = StageLayer::state();
    out["m_bGameOver"] = m_bGameOver;
    out["m_nOverType"] = m_nOverType;
    out["m_nGameScore"] = m_nGameScore;
    return out;
}

}  // namespace game
