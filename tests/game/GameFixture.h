#pragma once
// Boots the real game headless, as a host does, on the real built resources with a fresh settings
// folder, and drives it with touches and time. Sound and host calls are recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudio.h"
#include "engine/core/Director.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "engine/resources/Resources.h"
#include "game/app/GameState.h"
#include "game/app/SceneFactory.h"
#include "game/app/Snapshot.h"
#include "game/app/StageTable.h"
#include "host/common/GameSession.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace game::testing {

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGameState();
        engine::director().reset();
        engine::LogBuffer::shared().setEcho(false);
        engine::LogBuffer::shared().clear();
        engine::setAudio(&audio);
    }

    void TearDown() override {
        session.reset();
        driver.reset();
        engine::director().reset();
        engine::setAudio(nullptr);
    }

    // The global state as a fresh process has it, for runs that share one process between tests.
    static void resetGameState() {
        m_nStageId = -1;
        m_bVoiceOpen = true;
        m_bTouchVisible = true;
        for (int n = 1; n <= game::stageCount(); ++n)
            game::stageState(n) = 0;
        m_bFinishGame = false;
        m_bButtonSpend = false;
        m_nMusicVolume = m_nEffectsVolume = 100;
        m_bGentleGames = m_bShelfRight = false;
    }

    // Launches the game from the given saved progress; returns once the first scene runs.
    void boot(std::vector<host::SettingOverride> stored = {},
              std::string resourceRoot = tree::kResourceRoot, engine::Size window = {768, 1024}) {
        // A second boot in one test is a restart: the old game lets go of its folder and its
        // frame pumps before the new one opens them.
        session.reset();
        driver.reset();
        host::Options options;
        options.headless = true;
        options.size = window;
        options.dataDir = dataDir;
        options.resourceRoot = std::move(resourceRoot);
        options.settings = std::move(stored);
        driver = std::make_unique<engine::FrameDriver>(window, options.epoch);
        host::GameHooks hooks;
        hooks.createApplication = [] { return game::createApplication(); };
        hooks.globals = [] { return game::globalsSnapshot(); };
        hooks.state = [] { return game::stateSnapshot(); };
        hooks.settingDefaults = game::settingDefaults();
        session = std::make_unique<host::GameSession>(options, hooks, /*loadsInNextFrame=*/true);
        // Without a renderer the decoded pictures are PNG pixels, kept for a first draw.
        engine::resources()->setDecodeAhead(decodeAhead);
        session->surfaceCreated(window);
    }

    // Runs frames until the running scene's layer has the given type; fails the test otherwise.
    bool runUntilScene(const std::string& type, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && sceneName() != type; ++i)
            driver->frames(1);
        EXPECT_EQ(sceneName(), type);
        return sceneName() == type;
    }

    // Boots and runs through loading to the title.
    void bootToTitle(std::vector<host::SettingOverride> stored = {}) {
        boot(std::move(stored));
        ASSERT_TRUE(runUntilScene("MainScene"));
    }

    engine::Node* stageLayer() const {
        engine::Scene* s = engine::director().runningScene();
        return s ? s->childByTag(kStageLayerTag) : nullptr;
    }

    template <class L>
    L* layer() const {
        return dynamic_cast<L*>(stageLayer());
    }

    std::string sceneName() const {
        engine::Node* l = stageLayer();
        return l ? l->typeName() : "";
    }

    engine::Node* find(const std::string& name) const {
        engine::Scene* s = engine::director().runningScene();
        return s ? s->findByName(name) : nullptr;
    }

    static engine::Vec2 centreOf(const engine::Node* n) {
        engine::Rect b = n->worldBoundingBox();
        return {b.midX(), b.midY()};
    }

    // Taps the centre of the named node's box.
    void tapNode(const std::string& name) {
        engine::Node* n = find(name);
        ASSERT_NE(n, nullptr) << name;
        driver->tap(centreOf(n));
    }

    std::vector<std::string> hostCalls() { return session->hostCalls().drain(); }
    std::vector<std::string> logLines() { return engine::LogBuffer::shared().drain(); }

    // As a host with a renderer loads: pictures decoded in the background, so that a broken one
    // shows at start and not only when it is first drawn.
    bool decodeAhead = false;
    testsupport::TempDir temp{"meadow-game-test"};
    std::string dataDir = temp.str();
    engine::RecordingAudio audio;
    std::unique_ptr<engine::FrameDriver> driver;
    std::unique_ptr<host::GameSession> session;
};

}  // namespace game::testing
