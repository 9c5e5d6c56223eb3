/*
 * Defines the globals that the scenes share and ties each stage's state to a settings key. A
 * stored state goes to memory first and then to the settings, so the two agree after the call.
 */
#include "game/app/GameState.h"

#include <cassert>

#include "engine/settings/SettingsStore.h"
#include "game/app/StageTable.h"

int m_nStageId = -1;
bool m_bVoiceOpen = true;
bool m_bTouchVisible = true;
int m_nStage1State = 0;
int m_nStage2State = 0;
int m_nStage3State = 0;
int m_nStage4State = 0;
int m_nStage5State = 0;
bool m_bFinishGame = false;
bool m_bButtonSpend = false;
int m_nMusicVolume = 100;
int m_nEffectsVolume = 100;
bool m_bGentleGames = false;
bool m_bShelfRight = false;

namespace game {

std::string stageStateKey(int stage) {
    return "Stage" + std::to_string(stage) + "State";
}

int& stageState(int stage) {
    const StageRow* row = stageRow(stage);
    // Callers must pass a stage whose row has a state pointer; the assert checks this only in
    // builds without NDEBUG.
    assert(row && row->state);
    return *row->state;
}

void storeStageState(int stage, int value) {
    stageState(stage) = value;
    engine::settings().setInt(stageStateKey(stage), value);
}

}  // namespace game
