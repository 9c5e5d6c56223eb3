/*
 * Keeps the volumes and switches in step between the globals, the settings store and the audio
 * player. A setter changes the global, stores it and, for a volume, hands both volumes to the
 * player; loading runs the other way, from the store to the globals. Volumes are snapped to a step
 * on both ways.
 */
#include "game/grownups/GrownUpSettings.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/settings/SettingsStore.h"
#include "game/app/GameState.h"
#include "game/app/StageTable.h"

namespace game {

// Keeps the last step that is not above percent, so the steps must stay in rising order: 60 gives
// 50, 130 gives 100, and -5 falls back to the first step, 0.
int volumeStep(int percent) {
    int step = kVolumeSteps[0];
    for (int s : kVolumeSteps)
        if (percent >= s)
            step = s;
    return step;
}

int nextVolume(int percent) {
    // Compares with the snapped value, so 60 counts as 50 and goes on to 75; at 100 no step is
    // greater and the loop runs out.
    for (int s : kVolumeSteps)
        if (s > volumeStep(percent))
            return s;
    return kVolumeSteps[0];
}

void loadGrownUpSettings() {
    const engine::SettingsStore& store = engine::settings();
    m_nMusicVolume = volumeStep(store.getInt(kMusicVolumeKey, 100));
    m_nEffectsVolume = volumeStep(store.getInt(kEffectsVolumeKey, 100));
    m_bGentleGames = store.getBool(kGentleGamesKey, false);
    m_bShelfRight = store.getBool(kShelfRightKey, false);
    // A player starts at full volume: one left at the default is not asked for again, so the
    // players hear the same requests as before the corner existed.
    if (m_nMusicVolume != 100 || m_nEffectsVolume != 100)
        applyVolumes();
}

void applyVolumes() {
    engine::audio().setMusicVolume(float(m_nMusicVolume) / 100);
    engine::audio().setEffectsVolume(float(m_nEffectsVolume) / 100);
}

void setMusicVolume(int percent) {
    m_nMusicVolume = volumeStep(percent);
    engine::settings().setInt(kMusicVolumeKey, m_nMusicVolume);
    applyVolumes();
}

void setEffectsVolume(int percent) {
    m_nEffectsVolume = volumeStep(percent);
    engine::settings().setInt(kEffectsVolumeKey, m_nEffectsVolume);
    applyVolumes();
}

void setGentleGames(bool on) {
    m_bGentleGames = on;
    engine::settings().setBool(kGentleGamesKey, on);
}

void setShelfRight(bool on) {
    m_bShelfRight = on;
    engine::settings().setBool(kShelfRightKey, on);
}

void freshStart() {
    for (int stage = 1; stage <= stageCount(); ++stage)
        storeStageState(stage, 0);
    engine::log("grown-ups: fresh start, %d stage states set to 0", stageCount());
}

}  // namespace game
