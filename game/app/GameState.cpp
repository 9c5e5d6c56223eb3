#include "game/app/GameState.h"

#include <cassert>

#include "engine/settings/SettingsStore.h"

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

namespace game {

int& stageState(int stage) {
    static int* const states[5] = {&m_nStage1State, &m_nStage2State, &m_nStage3State,
                                   &m_nStage4State, &m_nStage5State};
    assert(stage >= 1 && stage <= 5);
    return *states[stage - 1];
}

void storeStageState(int stage, int value) {
    stageState(stage) = value;
    engine::settings().setInt(kStageStateKeys[stage - 1], value);
}

}  // namespace game
