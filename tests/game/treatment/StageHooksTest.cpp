/*
 * Drives ProbeStage with a simulated finger and checks how the treatment core treats tools, tray,
 * sounds and stage hooks. Each test starts with play(), which opens the stage, puts the welcome
 * card away and empties the hook record, so that `calls` holds only what the test's own touches
 * caused. Results are then read from node positions, visibility and z order, from the recorded
 * audio, and from that record.
 */
#include <algorithm>

#include "game/app/SceneFactory.h"
#include "tests/game/TreatmentFixture.h"
#include "tests/game/treatment/ProbeStage.h"

namespace game::testing {
namespace {

using engine::Sprite;
using engine::Vec2;

// Exact comparison is intended: it is used for nodes that must not have moved at all or that were
// set to the very same point.
bool same(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}

class ProbeTest : public TreatmentTest<ProbeStage> {
  protected:
    void play(engine::Size window = {768, 1024}) {
        bootToStage(5, "ProbeStage", {}, window);
        putWelcomeAway();
        probe()->calls.clear();
    }
    ProbeStage* probe() const { return stage(); }
    // A spot clear of tools and tray, where a touch picks nothing up; in a 768 by 1024 window it
    // is about (461, 51).
    Vec2 neutral() const override { return {window().width * 0.6f, window().height * 0.05f}; }
    Sprite* item(int i) const { return probe()->m_pItemArray[size_t(i)].get(); }

    // The finger that puts the tweezers' tip on `target`.
    Vec2 tweezersOn(Vec2 target) const { return fingerFor(ProbeStage::kTweezers, target); }
    // Looks for the exact string anywhere in the record, so it says nothing about order or how
    // often the hook ran.
    bool called(const std::string& call) const {
        const auto& calls = probe()->calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

class HangingShelfTest : public ProbeTest, public ::testing::WithParamInterface<engine::Size> {};

TEST_P(HangingShelfTest, ToolsAreHitAndStarsAimedWhereTheyAreDrawn) {
    play(GetParam());
    ProbeStage* p = probe();
    const engine::Rect shelf = p->m_pShelf->worldBoundingBox();
    // The y axis points up, so a shelf hanging in the top-left corner has its left edge at 0 and
    // its top edge at the window height.
    EXPECT_FLOAT_EQ(shelf.minX(), 0);
    EXPECT_FLOAT_EQ(shelf.maxY(), window().height);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const engine::Rect box = tool(n)->worldBoundingBox();
        EXPECT_TRUE(p->IsContantTools(n, {box.midX(), box.midY()}));
        // Two units above the top edge must already miss, which ties the hit area to the drawn
        // box.
        EXPECT_FALSE(p->IsContantTools(n, {box.midX(), box.maxY() + 2}));
        // Tasks count from 1 and tools from 0, hence n + 1.
        const Vec2 aim = p->GetStarPos(p->starMark(n + 1));
        const Vec2 drawn = centreOf(p->starMark(n + 1));
        EXPECT_NEAR(aim.x, drawn.x, 0.01);
        EXPECT_NEAR(aim.y, drawn.y, 0.01);
    }
    // The scale follows the window width alone: 768 gives 0.5 and 1080 gives about 0.703, whatever
    // the height.
    EXPECT_FLOAT_EQ(p->m_pFlyStar->scale(), float(window().width / 1536.0));
}

// Two windows have the same 3 to 4 shape at different sizes; the middle one is much narrower for
// its height.
INSTANTIATE_TEST_SUITE_P(Windows, HangingShelfTest,
                         ::testing::Values(engine::Size{768, 1024}, engine::Size{1080, 2400},
                                           engine::Size{1200, 1600}));

TEST_F(ProbeTest, TheTrayTakesOneItemAtATimeAndDeliversItAboveItsOwnZ) {
    play();
    ProbeStage* p = probe();
    driver->down(centreOf(tool(ProbeStage::kTweezers)));
    EXPECT_TRUE(p->m_pArrow->isVisible());
    driver->move(tweezersOn(centreOf(item(0))));
    EXPECT_EQ(p->m_nHoldIndex, 0);
    EXPECT_EQ(copy(ProbeStage::kTweezers)->imageName(), "jiaZi3__.png");
    EXPECT_FALSE(p->m_pArrow->isVisible());
    // Another item under the tip is not taken while one is held.
    const Vec2 second = item(1)->position();
    driver->move(tweezersOn(centreOf(item(1))));
    EXPECT_EQ(p->m_nHoldIndex, 0);
    EXPECT_TRUE(same(item(1)->position(), second));
    // A carried item has z 81 and a delivered one 14. The checks below use this number to tell the
    // two states apart.
    EXPECT_EQ(item(0)->zOrder(), 81);

    driver->seconds(0.5);
    driver->move(tweezersOn(p->m_pTray->position()));
    driver->frames(1);
    EXPECT_EQ(item(0)->zOrder(), 14);
    // The list must hold the catch sound alone, as the tweezers have no pick-up sound in kTools.
    EXPECT_EQ(audio.drainEffects(), std::vector<std::string>{"getxiangjiao.wav"});
    EXPECT_EQ(copy(ProbeStage::kTweezers)->imageName(), "jiaZi3_.png");
    // On the tray it rides with the tray, no longer with the tweezers.
    driver->move(neutral());
    EXPECT_TRUE(same(item(0)->position(), p->m_pTray->position()));
    driver->up(neutral());
    driver->seconds(0.6);
    EXPECT_FALSE(item(0)->isVisible());
    EXPECT_FALSE(p->m_pTray->isVisible());
    EXPECT_EQ(p->m_nHoldIndex, -1);

    // With one item delivered the hint stays hidden; an item let go away from the tray falls and
    // is not counted as delivered.
    driver->down(centreOf(tool(ProbeStage::kTweezers)));
    // The arrow stays away because toolTaskBegun now answers true for the tweezers.
    EXPECT_FALSE(p->m_pArrow->isVisible());
    driver->move(tweezersOn(centreOf(item(1))));
    EXPECT_EQ(p->m_nHoldIndex, 1);
    driver->up(neutral());
    // Still 81 and not 14: letting go away from the tray is no delivery.
    EXPECT_EQ(item(1)->zOrder(), 81);
    driver->seconds(2.1);
    EXPECT_FALSE(item(1)->isVisible());
    // Below 0 means that the item has dropped past the bottom edge of the window.
    EXPECT_LT(item(1)->position().y, 0);
    EXPECT_FALSE(p->m_pTray->isVisible());
}

TEST_F(ProbeTest, EveryMoveReachesTheStageAfterTheHeldToolHasMoved) {
    play();
    driver->down(centreOf(tool(ProbeStage::kIce)));
    driver->move({300, 400});
    // The stage hook reports the copy at the new point, which proves that the tool moved before
    // the hook ran. With an empty hand, below, the hook still runs but has only the index -1 to
    // report.
    EXPECT_EQ(probe()->calls, (std::vector<std::string>{"moved 1", "stage move 1 at 300,400"}));
    driver->up({300, 400});
    probe()->calls.clear();
    driver->down(neutral());
    driver->move({310, 420});
    driver->up({310, 420});
    EXPECT_EQ(probe()->calls, (std::vector<std::string>{"stage move -1", "stage end, looping 0"}));
}

TEST_F(ProbeTest, WhileTheInputIsClosedAHeldToolNeitherMovesNorIsLetGo) {
    play();
    driver->down(centreOf(tool(ProbeStage::kIce)));
    ASSERT_EQ(probe()->m_nToolIndex, ProbeStage::kIce);
    const Vec2 held = copy(ProbeStage::kIce)->position();
    StageLayer::closeInput();  // a panel has come over the stage
    driver->move({300, 400});
    driver->up({300, 400});
    // An empty record means that the stage's own move and end hooks are held back as well, not
    // just those of the tool.
    EXPECT_TRUE(probe()->calls.empty());
    EXPECT_TRUE(same(copy(ProbeStage::kIce)->position(), held));
    EXPECT_EQ(probe()->m_nToolIndex, ProbeStage::kIce);
    EXPECT_TRUE(copy(ProbeStage::kIce)->isVisible());
}

// The touch lands on the ice, which is picked up first; the stage then claims the touch. That is
// why one sound is still looping at the end although neither "moved 1" nor "released 1" appears.
TEST_F(ProbeTest, AThingTheStageHoldsGetsTheMovesAndTheReleaseInsteadOfTheTool) {
    play();
    ProbeStage* p = probe();
    p->grabOwnItem = true;
    const Vec2 down = centreOf(tool(ProbeStage::kIce));
    driver->down(down);
    EXPECT_EQ(p->m_nToolIndex, ProbeStage::kOwnItem);
    driver->move({300, 400});
    driver->up({300, 400});
    EXPECT_EQ(p->calls,
              (std::vector<std::string>{"stage move 5", "own released 5", "stage end, looping 1"}));
    EXPECT_EQ(p->m_nToolIndex, -1);
    // The copy the pick-up showed stays where it was shown until the tool is used again.
    EXPECT_TRUE(copy(ProbeStage::kIce)->isVisible());
    EXPECT_TRUE(same(copy(ProbeStage::kIce)->position(), down));
    EXPECT_FALSE(tool(ProbeStage::kIce)->isVisible());
}

// copyFollows is about the drawn copy, toolActs about the toolMoved hook; the two can differ.
struct FreezeCase {
    ToolFreeze freeze;
    bool copyFollows;
    bool toolActs;
};

class ToolFreezeTest : public ProbeTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(ToolFreezeTest, AFrozenToolStaysAndActsOnlyWhenAllowed) {
    play();
    const FreezeCase c = GetParam();
    const Vec2 down = centreOf(tool(ProbeStage::kIce));
    driver->down(down);
    // Set only after the pick-up, so the freeze affects the move and not the taking of the tool.
    probe()->freeze = c.freeze;
    driver->move({300, 400});
    EXPECT_TRUE(same(copy(ProbeStage::kIce)->position(), c.copyFollows ? Vec2{300, 400} : down));
    EXPECT_EQ(called("moved 1"), c.toolActs);
    driver->up({300, 400});
    // Letting go works in every mode, so a frozen tool cannot get stuck in the hand.
    EXPECT_TRUE(called("released 1"));
    EXPECT_FALSE(copy(ProbeStage::kIce)->isVisible());
}

// Still holds the copy in place but lets the hook run; All stops both.
INSTANTIATE_TEST_SUITE_P(Modes, ToolFreezeTest,
                         ::testing::Values(FreezeCase{ToolFreeze::None, true, true},
                                           FreezeCase{ToolFreeze::Still, false, true},
                                           FreezeCase{ToolFreeze::All, false, false}));

TEST_F(ProbeTest, ALoopingPickUpSoundLastsUntilAfterTheStagesTouchEndSteps) {
    play();
    driver->down(centreOf(tool(ProbeStage::kIce)));
    EXPECT_EQ(audio.loopingEffects(), std::vector<std::string>{"getMifeng.wav"});
    EXPECT_EQ(probe()->m_nFaceState, 1);
    driver->up(centreOf(tool(ProbeStage::kIce)));
    // The stage's step is the last entry and still counts one looping sound; the sound is gone
    // only once the whole touch end is over.
    EXPECT_EQ(probe()->calls.back(), "stage end, looping 1");
    EXPECT_TRUE(audio.loopingEffects().empty());
}

}  // namespace
}  // namespace game::testing
