/*
 * Covers the way from start-up through loading to the title, and what the title keeps when it is
 * left and entered again. Stored settings, a settings file or a resource root have to be in place
 * before the game boots, since that is when they are read. After that the tests run the clock and
 * look at the global game state, the music, the host calls and the scene's own nodes.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/app/GameState.h"
#include "game/scenes/Loading.h"
#include "game/scenes/MainScene.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

using TitleTest = GameTest;

TEST_F(TitleTest, FirstStartOnAnEmptyStore) {
    bootToTitle();
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(game::stageState(n), 0);
    EXPECT_TRUE(m_bVoiceOpen);
    EXPECT_EQ(m_nStageId, -1);
    EXPECT_EQ(audio.music(), "stagemainback.mp3");
    EXPECT_EQ(audio.musicState(), "playing");
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"hideAdmobJNI"}));
}

// With sound off a track is still chosen and loaded but held paused, scene after scene, so that
// the right one is there to resume when sound comes back.
TEST_F(TitleTest, SoundSwitchedOffStartsEveryTrackPausedAndPlaysNoEffect) {
    bootToTitle({{"VoiceState", false}});
    EXPECT_FALSE(m_bVoiceOpen);
    EXPECT_EQ(audio.music(), "stagemainback.mp3");
    EXPECT_EQ(audio.musicState(), "paused");
    driver->seconds(1.0);
    tapNode("m_pStartItem");
    ASSERT_TRUE(runUntilScene("MapScene", 5));
    EXPECT_EQ(audio.music(), "stagemapback.mp3");
    EXPECT_EQ(audio.musicState(), "paused");
    tapNode("m_pStageItem2");
    // Nothing has read the effects since the boot, so the empty list also covers the start button,
    // not just this press on a locked stage.
    EXPECT_TRUE(audio.drainEffects().empty());
}

TEST_F(TitleTest, StartButtonWorksWhileItIsStillSlidingIn) {
    bootToTitle();
    driver->frames(10);
    auto* title = layer<MainScene>();
    // Guards the point of the test: if the slide had ended by now, the tap would only prove that a
    // resting button works.
    ASSERT_GT(title->m_pStartItem->numberOfRunningActions(), 0);
    tapNode("m_pStartItem");
    EXPECT_EQ(audio.drainEffects(), (std::vector<std::string>{"start.mp3"}));
    EXPECT_TRUE(runUntilScene("MapScene", 1));
}

TEST_F(TitleTest, BackKeyAsksForTheExitMessageEachTime) {
    bootToTitle();
    // Discards the title's own banner request, so that exactly one message per press is left to
    // count.
    hostCalls();
    for (int i = 0; i < 3; ++i)
        driver->back();
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"showMessage", "showMessage", "showMessage"}));
    EXPECT_EQ(sceneName(), "MainScene");
}

TEST_F(TitleTest, BlinkContinuesWhereTheLastTitleLeftIt) {
    bootToTitle();
    // Leave during a blink: steps run 0.2 s, 0.2 s, 0.2 s, then 2 s with the eyelid hidden.
    driver->seconds(1.0);
    tapNode("m_pStartItem");
    ASSERT_TRUE(runUntilScene("MapScene", 5));
    // s_nBlinkStep is static and outlives the title scene. It is read while the map is up, when no
    // title is running to advance it.
    const int remembered = MainScene::s_nBlinkStep;
    tapNode("m_pBackItem");
    ASSERT_TRUE(runUntilScene("MainScene", 5));
    // Indexed by the blink step; the null entry is the step in which the eyelid is hidden.
    const char* frames[4] = {"yanpi3_begin.png", "yanpi2_begin.png", "yanpi1_begin.png", nullptr};
    auto* eyelid = layer<MainScene>()->m_pEyelid;
    if (frames[remembered]) {
        EXPECT_TRUE(eyelid->isVisible());
        EXPECT_EQ(eyelid->imageName(), frames[remembered]);
    } else {
        EXPECT_FALSE(eyelid->isVisible());
    }
    // The new title shows the remembered step at once and moves the counter on, wrapping after
    // four. Leaving with 3 gives a hidden eyelid and a counter of 0.
    EXPECT_EQ(MainScene::s_nBlinkStep, (remembered + 1) % 4);
}

TEST_F(TitleTest, EveryMemberNodeIsNamed) {
    bootToTitle();
    for (const char* name :
         {"m_pBackground", "m_pTitle", "m_pBear", "m_pMelon", "m_pStand", "m_pEyelid", "m_pHive",
          "m_pBee1", "m_pBee7", "m_pSwing", "m_pRabbit", "m_pStartItem"})
        EXPECT_NE(find(name), nullptr) << name;
    // Only two of the bees are looked up by name above; the size of the list accounts for all
    // seven.
    EXPECT_EQ(layer<MainScene>()->m_pBeeList.size(), 7u);
}

TEST_F(TitleTest, BeesFlyAndComeBackEveryTwentySeconds) {
    bootToTitle();
    auto* title = layer<MainScene>();
    const engine::Vec2 first = title->m_pBee1->position(), third = title->m_pBee3->position();
    driver->seconds(10);
    EXPECT_NE(title->m_pBee3->position(), third);
    // The first bee's call-back restarts the flock, every bee from its own place, so that after
    // many rounds the flock is still round the hive.
    for (int round = 0; round < 30; ++round) {
        // The first round adds 10 s to the 10 already run, so each check falls on a multiple of 20
        // s, up to 600 s after the title came up.
        driver->seconds(round == 0 ? 10 : 20);
        SCOPED_TRACE(round);
        EXPECT_NEAR(title->m_pBee1->position().x, first.x, 0.01);
        EXPECT_NEAR(title->m_pBee1->position().y, first.y, 0.01);
        EXPECT_NEAR(title->m_pBee3->position().x, third.x, 0.01);
        EXPECT_NEAR(title->m_pBee3->position().y, third.y, 0.01);
    }
    // A restart that added a new flight without ending the old one would leave more than one
    // action on a bee after thirty rounds.
    for (auto* bee : {title->m_pBee1, title->m_pBee3, title->m_pBee7})
        EXPECT_EQ(bee->numberOfRunningActions(), 1);
}

// Fills `root` with the real resource root minus one picture.
void copyRootWithout(const fs::path& root, const std::string& missing) {
    // The iterator yields a directory before its contents, so the parent exists by the time a link
    // is made in it. Files are linked rather than copied, which keeps the real tree untouched. The
    // name is compared without its folder, so a file of that name is left out wherever it lies.
    for (const auto& entry : fs::recursive_directory_iterator(tree::kResourceRoot)) {
        fs::path rel = fs::relative(entry.path(), tree::kResourceRoot);
        if (entry.is_directory())
            fs::create_directories(root / rel);
        else if (entry.path().filename() != missing)
            fs::create_symlink(entry.path(), root / rel);
    }
}

TEST_F(TitleTest, AMissingPictureStillCompletesItsLoadAndTheTitleComes) {
    testsupport::TempDir root("meadow-root");
    copyRootWithout(root.path(), "hei.png");
    boot({}, root.str());
    ASSERT_TRUE(runUntilScene("MainScene"));
    // Each comparison adds 1 for a matching line. The picture's name may stand anywhere in a line
    // but with its quotes, while "28" has to be the whole line.
    int named = 0, reached28 = 0;
    for (const std::string& line : engine::LogBuffer::shared().lines()) {
        named += line.find("\"hei.png\"") != std::string::npos;
        reached28 += line == "28";
    }
    EXPECT_EQ(named, 1);
    EXPECT_EQ(reached28, 1);
}

TEST_F(TitleTest, LoadingIgnoresTheBackKeyAndMovesOnOnce) {
    boot();
    // The loading scene is still up at this moment. The press must neither reach the host nor keep
    // the title from coming.
    driver->back();
    ASSERT_TRUE(runUntilScene("MainScene"));
    int happened = 0;
    for (const std::string& line : engine::LogBuffer::shared().lines())
        happened += line == "WHAT HAPPEND";
    EXPECT_EQ(happened, 1);
    EXPECT_TRUE(hostCalls().size() == 1);  // the title's banner request, no exit message
}

TEST_F(TitleTest, ACorruptSettingsFileGivesTheDefaults) {
    {
        // The inner block closes the stream, so the bytes are on disk before the boot reads them.
        // The text holds a readable Stage1State=7, which must not be picked out of the damaged
        // file: state 1 has to be 0.
        std::ofstream junk(fs::path(dataDir) / "settings", std::ios::binary);
        junk << "\x01\x02garbage\xff Stage1State=7";
    }
    bootToTitle();
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(game::stageState(n), 0);
    EXPECT_TRUE(m_bVoiceOpen);
}

}  // namespace
}  // namespace game::testing
