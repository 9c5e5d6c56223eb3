// The corner itself: its controls, each big enough for a grown-up's finger on a phone, what each
// one stores, the fresh start held for two seconds, and the ways out.
#include "engine/settings/SettingsStore.h"
#include "game/scenes/MainScene.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TreePaths.h"

namespace game::testing {
namespace {

using engine::Vec2;

// The tests reach the corner as a player would, through the gate on the title, so a gate that
// fails to open also stops each test here at its first assertion.
class GrownUpsCornerTest : public GameTest {
  protected:
    // Boots to the title and opens the corner with the two-corner hold.
    GrownUpsCorner* openCorner(std::vector<host::SettingOverride> stored = {},
                               engine::Size window = {768, 1024}) {
        // Settings passed in are handed over at boot, so the game starts with them already stored.
        boot(std::move(stored), tree::kResourceRoot, window);
        EXPECT_TRUE(runUntilScene("MainScene"));
        driver->seconds(1.5);
        const float W = window.width, H = window.height;
        // Both offsets use the width, so a finger is as far from the side as from the top. Y grows
        // upward, hence H minus the offset. At 768 by 1024 the points are about (54, 970) and
        // (714, 970).
        const Vec2 left{0.07f * W, H - 0.07f * W}, right{0.93f * W, H - 0.07f * W};
        driver->down(left, 1);
        driver->down(right, 2);
        // Three seconds is the gate's whole hold; the gate's own tests show that 2.9 is too short.
        driver->seconds(3);
        driver->up(left, 1);
        driver->up(right, 2);
        driver->frames(1);
        // Null when the hold did not open the corner, so callers assert on the result before they
        // touch any control.
        return layer<MainScene>()->m_pGrownUps;
    }

    // A control's value is the text of its child with tag 1. Neither the lookup nor the cast is
    // checked, so the corner must be open and the item must have that label.
    std::string valueOf(const std::string& item) const {
        return static_cast<engine::Label*>(find(item)->childByTag(1))->text();
    }
};

TEST_F(GrownUpsCornerTest, EveryControlIsAtLeast48dpOnAPhoneAndInsideTheWindow) {
    ASSERT_NE(openCorner({}, {1080, 2400}), nullptr);
    for (const char* name : {"m_pMusicVolumeItem", "m_pEffectsVolumeItem", "m_pGentleGamesItem",
                             "m_pShelfRightItem", "m_pFreshStartItem", "m_pGrownUpsClose"}) {
        engine::Node* n = find(name);
        // Stops the whole test, since the lines below use the node; the size and edge checks only
        // record a failure and go on to the next control.
        ASSERT_NE(n, nullptr) << name;
        const engine::Rect b = n->worldBoundingBox();
        // 126 pixels is 48 dp at 2.625 pixels to the dp. The smaller side is measured, so a wide
        // but flat control fails.
        EXPECT_GE(std::min(b.size.width, b.size.height), 126.f) << name;
        EXPECT_GE(b.minX(), 0) << name;
        EXPECT_LE(b.maxX(), 1080) << name;
        EXPECT_GE(b.minY(), 0) << name;
        EXPECT_LE(b.maxY(), 2400) << name;
    }
}

TEST_F(GrownUpsCornerTest, EachControlChangesAndStoresItsSetting) {
    ASSERT_NE(openCorner(), nullptr);
    EXPECT_EQ(valueOf("m_pMusicVolumeItem"), "100%");
    // The volume wraps: a tap at 100% goes to 0%, and the next one goes up to 25%.
    tapNode("m_pMusicVolumeItem");
    driver->frames(1);
    EXPECT_EQ(m_nMusicVolume, 0);
    EXPECT_EQ(valueOf("m_pMusicVolumeItem"), "0%");
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0);
    // Music has had one tap already, so this one takes it from 0 to 25. The effects get two taps
    // here to end at the same 25, which the audio side reports as 0.25.
    tapNode("m_pMusicVolumeItem");
    tapNode("m_pEffectsVolumeItem");
    tapNode("m_pEffectsVolumeItem");
    tapNode("m_pGentleGamesItem");
    tapNode("m_pShelfRightItem");
    driver->frames(1);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.25f);
    EXPECT_EQ(valueOf("m_pGentleGamesItem"), "On");
    EXPECT_EQ(valueOf("m_pShelfRightItem"), "Right");
    const engine::SettingsStore& s = engine::settings();
    // The fallbacks of -1 and false differ from the expected values, so a setting that was never
    // stored fails instead of passing by default.
    EXPECT_EQ(s.getInt("MusicVolume", -1), 25);
    EXPECT_EQ(s.getInt("EffectsVolume", -1), 25);
    EXPECT_TRUE(s.getBool("GentleGames", false));
    EXPECT_TRUE(s.getBool("ShelfRight", false));
    EXPECT_TRUE(m_bGentleGames);
    EXPECT_TRUE(m_bShelfRight);
}

TEST_F(GrownUpsCornerTest, TheFreshStartNeedsTwoSecondsOfHolding) {
    // The stage states start above zero so that clearing them shows, and the volume is 50 rather
    // than the usual 100 so that a reset of it would show too.
    ASSERT_NE(openCorner({{"Stage1State", 1}, {"Stage2State", 3}, {"MusicVolume", 50}}), nullptr);
    const Vec2 at = centreOf(find("m_pFreshStartItem"));
    driver->down(at);
    // A tenth of a second short: letting go now must leave the ratings and the button's text as
    // they were.
    driver->seconds(1.9);
    driver->up(at);
    driver->frames(1);
    EXPECT_EQ(m_nStage1State, 1);
    EXPECT_EQ(valueOf("m_pFreshStartItem"), "Hold");
    logLines();
    driver->down(at);
    driver->seconds(2.0);
    // Checked before the finger lifts, so the reset has to come from the two seconds running out
    // and not from the release.
    EXPECT_EQ(m_nStage1State, 0);
    EXPECT_EQ(m_nStage2State, 0);
    EXPECT_EQ(engine::settings().getInt("Stage2State", -1), 0);
    EXPECT_EQ(engine::settings().getInt("MusicVolume", -1), 50);
    EXPECT_EQ(valueOf("m_pFreshStartItem"), "Done");
    driver->up(at);
    int lines = 0;
    for (const std::string& l : logLines())
        lines += l.find("fresh start") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(GrownUpsCornerTest, TheCloseButtonAndTheBackKeyCloseItAndTheTitleWorksAgain) {
    ASSERT_NE(openCorner(), nullptr);
    // The start button under the board does not answer while it is up.
    EXPECT_FALSE(layer<MainScene>()->m_pStartItem->isEnabled());
    tapNode("m_pGrownUpsClose");
    driver->frames(1);
    EXPECT_EQ(find("m_pGrownUps"), nullptr);
    EXPECT_EQ(layer<MainScene>()->m_pGrownUps, nullptr);
    // Ends the first game and prepares the fixture by hand, so the back key is tried on a freshly
    // booted game. The framework's own TearDown then ends this second one.
    TearDown();
    SetUp();
    ASSERT_NE(openCorner(), nullptr);
    hostCalls();
    engine::director().queueBackKey();
    // The key is only queued above; a frame has to run before it can close anything.
    driver->frames(1);
    EXPECT_EQ(find("m_pGrownUps"), nullptr);
    EXPECT_EQ(hostCalls(), std::vector<std::string>{}) << "no exit dialog";
    // Reaching the map shows that the start button, disabled under the board, answers again.
    tapNode("m_pStartItem");
    EXPECT_TRUE(runUntilScene("MapScene"));
}

}  // namespace
}  // namespace game::testing
