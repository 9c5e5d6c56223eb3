// A young child rests a palm or a thumb on the glass while playing with another finger: the
// resting finger blocks nothing it does not hold, and a drag stays with the finger that began it.
// Also: a tool held when a panel covers the stage, or by a finger whose end never came, goes back
// to the shelf.
#include "tests/game/fruit/FruitFixture.h"
#include "tests/game/monkey/MonkeyFixture.h"
#include "tests/game/rabbit/RabbitFixture.h"
#include "tests/support/TreePaths.h"

namespace game::testing {
namespace {

using engine::Vec2;

constexpr int kPalm = 1, kFinger = 2;

TEST_F(RabbitTest, APalmOnEmptySpaceLeavesTheTitleAndTheMapButtonsWorking) {
    boot({}, tree::kResourceRoot, {768, 1024});
    ASSERT_TRUE(runUntilScene("MainScene"));
    driver->seconds(1.0);
    driver->down({20, 20}, kPalm);
    driver->tap(centreOf(find("m_pStartItem")), kFinger);
    ASSERT_TRUE(runUntilScene("MapScene", 120));
    driver->seconds(1.5);
    driver->tap(centreOf(find("m_pStageItem1")), kFinger + 1);
    EXPECT_TRUE(runUntilScene("RabbitScene", 120));
    driver->up({20, 20}, kPalm);
}

class RabbitPalm : public RabbitTest {
  public:
    Vec2 empty() { return neutral(); }
    Vec2 shelf(int n) { return centreOf(tool(n)); }
};

TEST_F(RabbitPalm, ASecondFingerDragsATool) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    driver->down(empty(), kPalm);
    driver->down(shelf(kOintment), kFinger);
    EXPECT_EQ(r->m_nToolIndex, kOintment);
    driver->move({400, 300}, kFinger);
    EXPECT_EQ(copy(kOintment)->position(), (Vec2{400, 300}));
    // The palm's own moves and its lifting are not the drag's.
    driver->move({410, 320}, kPalm);
    EXPECT_EQ(copy(kOintment)->position(), (Vec2{400, 300}));
    driver->up(empty(), kPalm);
    EXPECT_EQ(r->m_nToolIndex, kOintment);
    EXPECT_TRUE(copy(kOintment)->isVisible());
    driver->up({400, 300}, kFinger);
    EXPECT_EQ(r->m_nToolIndex, -1);
    EXPECT_FALSE(copy(kOintment)->isVisible());
    EXPECT_TRUE(tool(kOintment)->isVisible());
}

TEST_F(RabbitPalm, WhileAToolIsHeldAButtonActsAndAnotherToolIsNotTaken) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    driver->down(shelf(kOintment), kPalm);
    driver->move({400, 300}, kPalm);
    // Another tool: one tool at a time.
    driver->tap(shelf(kDryer), kFinger);
    EXPECT_EQ(r->m_nToolIndex, kOintment);
    EXPECT_TRUE(tool(kDryer)->isVisible());
    EXPECT_FALSE(copy(kDryer)->isVisible());
    // A menu button acts; the tool stays with finger 1.
    driver->tap(centreOf(r->m_pSpreadItem), kFinger);
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "button.mp3"));
    EXPECT_FALSE(r->m_pSpreadItem->isEnabled()) << "the bar is sliding out";
    driver->move({420, 320}, kPalm);
    EXPECT_EQ(copy(kOintment)->position(), (Vec2{420, 320}));
    driver->up({420, 320}, kPalm);
    EXPECT_EQ(r->m_nToolIndex, -1);
}

TEST_F(RabbitPalm, TwoDragsAtOnceMoveOnlyTheFirstTool) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    driver->down(shelf(kOintment), kPalm);
    driver->down(shelf(kDryer), kFinger);
    driver->move({500, 500}, kFinger);
    driver->move({400, 300}, kPalm);
    EXPECT_EQ(r->m_nToolIndex, kOintment);
    EXPECT_EQ(copy(kOintment)->position(), (Vec2{400, 300}));
    EXPECT_FALSE(copy(kDryer)->isVisible());
    driver->up({500, 500}, kFinger);
    EXPECT_EQ(r->m_nToolIndex, kOintment);
    driver->up({400, 300}, kPalm);
    EXPECT_EQ(r->m_nToolIndex, -1);
}

TEST_F(RabbitPalm, APalmOnAButtonLeavesTheToolsWorking) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    const Vec2 button = centreOf(r->m_pMapItem);
    driver->down(button, kPalm);
    driver->down(shelf(kOintment), kFinger);
    driver->move({400, 300}, kFinger);
    EXPECT_EQ(copy(kOintment)->position(), (Vec2{400, 300}));
    driver->up({400, 300}, kFinger);
    EXPECT_TRUE(tool(kOintment)->isVisible());
    // Sliding the palm off the button before lifting it presses nothing.
    driver->move(neutral(), kPalm);
    driver->up(neutral(), kPalm);
    EXPECT_TRUE(m_bTouchVisible);
}

// Hold the tweezers, tap the map button with a second finger, lift the first under the question,
// answer no: the tweezers are back on the shelf, not hanging over the rabbit.
TEST_F(RabbitPalm, APanelOverADragPutsTheToolBack) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    driver->down(shelf(kTweezers), kPalm);
    driver->move({400, 500}, kPalm);
    ASSERT_TRUE(copy(kTweezers)->isVisible());
    driver->tap(centreOf(r->m_pMapItem), kFinger);
    ASSERT_FALSE(m_bTouchVisible);
    EXPECT_EQ(r->m_nToolIndex, -1);
    EXPECT_FALSE(copy(kTweezers)->isVisible());
    EXPECT_TRUE(tool(kTweezers)->isVisible());
    driver->up({400, 500}, kPalm);
    driver->seconds(1.2);
    tapNode("askNo");
    ASSERT_TRUE(m_bTouchVisible);
    EXPECT_FALSE(copy(kTweezers)->isVisible());
    EXPECT_TRUE(tool(kTweezers)->isVisible());
    // And the shelf works again.
    pickUp(kTweezers);
    EXPECT_EQ(r->m_nToolIndex, kTweezers);
    release();
}

// A host that lost the end of a finger holding the tweezers sends that finger's next begin, on the
// glasses: the tweezers go back to the shelf before the glasses are taken, and once the finger
// lifts nothing is left over the rabbit.
TEST_F(RabbitPalm, AFingerWhoseEndWasLostPutsItsToolBackWhenItBeginsAgain) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    driver->down(shelf(kTweezers), kPalm);
    driver->move({400, 500}, kPalm);
    ASSERT_TRUE(copy(kTweezers)->isVisible());
    driver->down(shelf(kGlasses), kPalm);
    EXPECT_FALSE(copy(kTweezers)->isVisible());
    EXPECT_TRUE(tool(kTweezers)->isVisible());
    EXPECT_EQ(r->m_nToolIndex, kGlasses);
    driver->up(shelf(kGlasses), kPalm);
    EXPECT_EQ(r->m_nToolIndex, -1);
    for (int n = 0; n < r->tasks(); ++n) {
        EXPECT_FALSE(copy(n)->isVisible()) << "tool " << n;
        EXPECT_TRUE(tool(n)->isVisible()) << "tool " << n;
    }
}

TEST_F(FruitTest, APalmLeavesTheFruitToBeCaught) {
    bootToFruit();
    waitForHover();
    driver->down({20, 20}, kPalm);
    driver->tap(centreOf(fruit()), kFinger);
    EXPECT_TRUE(game()->m_bGameStart);
    EXPECT_TRUE(game()->m_bCatching);
    driver->up({20, 20}, kPalm);
}

TEST_F(MonkeyTest, APalmLeavesTheLoadToBeCaught) {
    bootToMonkey();
    waitForRest();
    driver->down({20, 20}, kPalm);
    driver->tap(game()->GetMonkeyPos(), kFinger);
    EXPECT_TRUE(game()->m_bGameStart);
    EXPECT_TRUE(game()->m_bCatching);
    driver->up({20, 20}, kPalm);
}

}  // namespace
}  // namespace game::testing
