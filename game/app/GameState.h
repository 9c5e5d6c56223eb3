#pragma once
// The process-wide game state every scene reads and writes directly. Initialised when the library
// loads and never reset while the process lives; the stage states and the sound switch are also
// kept in the settings store.
#include <string>

extern int
    m_nStageId;  // stage being played, a row of the stage table; -1 until the map first opens one
extern bool m_bVoiceOpen;     // the sound switch
extern bool m_bTouchVisible;  // false while a panel covers the stage
extern int m_nStage1State;    // treatment stages: 0 or 1 (completed)
extern int m_nStage2State;    // mini-games: best star rating 0 to 3
extern int m_nStage3State;
extern int m_nStage4State;
extern int m_nStage5State;
extern bool m_bFinishGame;   // the current stage's ending is pending
extern bool m_bButtonSpend;  // the stage menu bar is unfolded
// Set in the grown-ups' corner (game/grownups/GrownUpSettings.h).
extern int m_nMusicVolume;    // percent: 0, 25, 50, 75, 100
extern int m_nEffectsVolume;  // percent: 0, 25, 50, 75, 100
extern bool m_bGentleGames;   // mini-games: a longer clock, and a bomb costs time instead
extern bool m_bShelfRight;    // treatment stages: the shelf on the right edge

namespace game {

// Keys of the settings store: "Stage1State" and on, by stage number.
std::string stageStateKey(int stage);
inline constexpr const char* kVoiceStateKey = "VoiceState";

// The state variable of a stage of the table.
int& stageState(int stage);

// Sets a stage's state and stores it under its key at once.
void storeStageState(int stage, int value);

}  // namespace game
