#include "game/app/Snapshot.h"

#include "engine/core/Director.h"
#include "game/app/GameApp.h"
#include "game/app/GameState.h"
#include "game/app/SceneFactory.h"

namespace game {

nlohmann::json globalsSnapshot() {
    return {
        {"m_nStageId", m_nStageId},         {"m_bVoiceOpen", m_bVoiceOpen},
        {"m_bTouchVisible", m_bTouchVisible}, {"m_nStage1State", m_nStage1State},
        {"m_nStage2State", m_nStage2State}, {"m_nStage3State", m_nStage3State},
        {"m_nStage4State", m_nStage4State}, {"m_nStage5State", m_nStage5State},
        {"m_bFinishGame", m_bFinishGame},   {"m_bButtonSpend", m_bButtonSpend},
    };
}

nlohmann::json stateSnapshot() {
    engine::Scene* scene = engine::director().runningScene();
    engine::Node* layer = scene ? scene->childByTag(kStageLayerTag) : nullptr;
    if (auto* source = dynamic_cast<const StateSource*>(layer)) return source->state();
    return nlohmann::json::object();
}

nlohmann::json settingDefaults() {
    nlohmann::json out = nlohmann::json::object();
    for (const char* key : kStageStateKeys) out[key] = 0;
    out[kVoiceStateKey] = true;
    return out;
}

std::unique_ptr<engine::Application> createApplication() { return std::make_unique<GameApp>(); }

}  // namespace game
