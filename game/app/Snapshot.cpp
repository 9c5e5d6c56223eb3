/*
 * Builds JSON views of the game: the shared globals, whatever the running scene's layer chooses to
 * show, and the defaults of the stage states and the sound switch. The stage entries come from a
 * loop over the stage table, so a new row there shows up without a change here.
 */
#include "game/app/Snapshot.h"

#include <string>

#include "engine/core/Director.h"
#include "game/app/GameState.h"
#include "game/app/SceneFactory.h"
#include "game/app/StageTable.h"

namespace game {

nlohmann::json globalsSnapshot() {
    nlohmann::json out = {
        {"m_nStageId", m_nStageId},
        {"m_bVoiceOpen", m_bVoiceOpen},
        {"m_bTouchVisible", m_bTouchVisible},
        {"m_bFinishGame", m_bFinishGame},
        {"m_bButtonSpend", m_bButtonSpend},
        {"m_nMusicVolume", m_nMusicVolume},
        {"m_nEffectsVolume", m_nEffectsVolume},
        {"m_bGentleGames", m_bGentleGames},
        {"m_bShelfRight", m_bShelfRight},
    };
    for (int stage = 1; stage <= stageCount(); ++stage)
        out["m_nStage" + std::to_string(stage) + "State"] = stageState(stage);
    return out;
}

nlohmann::json stateSnapshot() {
    engine::Scene* scene = engine::director().runningScene();
    engine::Node* layer = scene ? scene->childByTag(kStageLayerTag) : nullptr;
    // The cast gives null both for a missing layer and for one that is no StateSource, so both end
    // in the empty object below.
    if (auto* source = dynamic_cast<const StateSource*>(layer))
        return source->state();
    return nlohmann::json::object();
}

nlohmann::json settingDefaults() {
    nlohmann::json out = nlohmann::json::object();
    for (int stage = 1; stage <= stageCount(); ++stage)
        out[stageStateKey(stage)] = 0;
    out[kVoiceStateKey] = true;
    return out;
}

}  // namespace game
