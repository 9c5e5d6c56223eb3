#include "game/app/GameApp.h"

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/resources/Resources.h"
#include "engine/settings/SettingsStore.h"
#include "game/app/GameState.h"
#include "game/app/Snapshot.h"
#include "game/app/StageTable.h"
#include "game/grownups/GrownUpSettings.h"

bool GameApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::director();
    InitSource();
    director.setAnimationInterval(1.0 / 60);
    director.runWithScene(game::firstScene());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::director().stopAnimation();
    engine::audio().pauseMusic();
    // The system may end a game in the background without a word: every save is on disk first.
    engine::settings().drain();
}

void GameApp::applicationWillEnterForeground() {
    engine::director().startAnimation();
    if (m_bVoiceOpen)
        engine::audio().resumeMusic();
}

void GameApp::InitSource() {
    if (engine::Resources* res = engine::resources())
        res->setSearchPaths({"main", "map", "music", "stage1", "stage1/rabbit", "stage2", "stage3",
                             "stage3/littleGirl", "stage3/openView", "stage4", "stage5",
                             "stage5/bear", "UI"});
    const engine::SettingsStore& store = engine::settings();
    for (int stage = 1; stage <= game::stageCount(); ++stage)
        game::stageState(stage) = store.getInt(game::stageStateKey(stage), 0);
    m_bVoiceOpen = store.getBool(game::kVoiceStateKey, true);
    game::loadGrownUpSettings();
    // No track plays yet; every scene applies the switch again to the track it starts.
    if (!m_bVoiceOpen)
        engine::audio().pauseMusic();
}

std::unique_ptr<engine::Application> game::createApplication() {
    return std::make_unique<GameApp>();
}
