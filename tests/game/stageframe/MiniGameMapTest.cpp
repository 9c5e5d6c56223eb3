// Both mini-games: a won game's rating is stored at the win, so no way out during the fireworks
// and the panel's slide loses it; the map button does nothing in that time.
#include "game/stages/fruit/FruitScene.h"
#include "game/stages/monkey/MonkeyScene.h"
#include "tests/game/MiniGameFixture.h"

namespace game::testing {
namespace {

// One way of leaving one of the two stages while its win is still being celebrated.
struct MapCase {
    const char* name;
    int stage;
    bool leaveByBackKey;  // else by the confirmation's yes
};

void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

// Lets one test body run on both games. The tests see only the shared MiniGameLayer, and the stage
// number selects the scene and its full score.
class BothMiniGames : public MiniGameTest {
  protected:
    void boot(int stage) {
        if (stage == 2)
            bootToStage<FruitScene>(2, "FruitScene", {});
        else
            bootToStage<MonkeyScene>(4, "MonkeyScene", {});
    }
    // Anything but 2 counts as the monkey stage, as in boot, so the parameters have to be 2 or 4.
    static int fullScore(int stage) {
        return stage == 2 ? FruitScene::kFruitsToFill : MonkeyScene::kMonkeysToFill;
    }
};

// A parameterised fixture has one parameter type and runs all its tests with each value, so tests
// with different parameters need classes of their own.
class MiniGameMapTest : public BothMiniGames, public ::testing::WithParamInterface<MapCase> {};
class MiniGameWinOverMapTest : public BothMiniGames, public ::testing::WithParamInterface<int> {};

TEST_P(MiniGameMapTest, ABarFilledUnderTheConfirmationIsStoredAtTheWin) {
    const MapCase& c = GetParam();
    boot(c.stage);
    driver->seconds(1);
    MiniGameLayer* g = miniGame();
    // Marks the game as running without going through its opening.
    g->m_bGameStart = true;
    tapNode("m_pMapItem");
    ASSERT_NE(panel(), nullptr);
    // The last catch lands while the confirmation slides in.
    g->m_nGameScore = float(fullScore(c.stage));
    // Called directly so that the full bar is judged at once, without any game time passing.
    g->SceneFresh();
    ASSERT_EQ(g->m_nOverType, MiniGameLayer::kWon);
    // A full bar is worth three stars. They must be in memory and in the store right at the win,
    // before the panel has shown any.
    EXPECT_EQ(stageState(c.stage), 3);
    EXPECT_EQ(storedRatingOf(c.stage), 3);
    // The fireworks take 2.5 s, so after 1.2 s the panel's stars are still hidden and the rating
    // cannot have come from them.
    driver->seconds(1.2);
    EXPECT_EQ(winStars(), (std::vector<std::string>{"hidden", "hidden", "hidden"}));

    if (c.leaveByBackKey)
        driver->back();
    else
        tapNode("askYes");
    driver->frames(1);
    ASSERT_EQ(sceneName(), "MapScene");
    // With the 1.2 s above this makes 4.2 s, beyond the 3.5 s of fireworks and slide. Anything
    // left over from the closed game would have had time to change the rating.
    driver->seconds(3);
    EXPECT_EQ(stageState(c.stage), 3);
    EXPECT_EQ(storedRatingOf(c.stage), 3);
}

struct LateBackCase {
    int stage;
    // The values 0.1, 1 and 2 fall in the fireworks, which end at 2.5 s; 3.4 falls in the panel's
    // slide, just before its end at 3.5 s.
    double seconds;  // after the win
};

void PrintTo(const LateBackCase& c, std::ostream* os) {
    *os << "stage " << c.stage << " at " << c.seconds << " s";
}

class MiniGameLateBackTest : public BothMiniGames,
                             public ::testing::WithParamInterface<LateBackCase> {};

TEST_P(MiniGameLateBackTest, TheBackKeyDuringTheFireworksKeepsTheWin) {
    const LateBackCase& c = GetParam();
    boot(c.stage);
    driver->seconds(1);
    MiniGameLayer* g = miniGame();
    g->m_bGameStart = true;
    // Two of three stars: the next stage opens, and a later game can still raise the rating.
    g->m_nGameScore = float(fullScore(c.stage)) * 0.9f;
    // At 90 percent the bar does not end the game by itself, so the time is run out and the next
    // frame judges the score.
    g->m_nCountDown = 0;
    driver->frames(1);
    ASSERT_EQ(g->m_nOverType, MiniGameLayer::kWon);

    // The wait is halved around the press on the map button, so the back key still comes at the
    // full time. For 3.4 s the button is tried at 1.7 s.
    driver->seconds(c.seconds / 2);
    tapNode("m_pMapItem");
    EXPECT_EQ(g->m_nOverType, MiniGameLayer::kWon) << "the map button is closed after a win";
    driver->seconds(c.seconds / 2);
    driver->back();
    driver->frames(1);
    ASSERT_EQ(sceneName(), "MapScene");
    EXPECT_EQ(stageState(c.stage), 2);
    EXPECT_EQ(storedRatingOf(c.stage), 2);
    // After stage 2 this is "3", and the open picture is guanka_3.png; the locked one would be
    // guanka_3_1.png.
    const std::string next = std::to_string(c.stage + 1);
    EXPECT_EQ(find("m_pStageItem" + next)->imageName(), "guanka_" + next + ".png") << "open";
}

TEST_P(MiniGameWinOverMapTest, AWinPanelOverTheConfirmationStillAwardsItsStars) {
    const int stage = GetParam();
    boot(stage);
    driver->seconds(1);
    MiniGameLayer* g = miniGame();
    g->m_bGameStart = true;
    // The confirmation is left open on purpose, so the win panel has to take over from it and
    // still light the stars.
    tapNode("m_pMapItem");
    g->m_nGameScore = float(fullScore(stage));
    g->SceneFresh();
    // That is 3.6 s in all, the last 0.1 s being a margin so that the slide has surely ended.
    driver->seconds(2.5 + 1.0 + 0.1);  // the fireworks, then the win panel's slide
    EXPECT_TRUE(panel()->m_pWinPanel->isVisible());
    EXPECT_EQ(winStars(), (std::vector<std::string>{"lit", "lit", "lit"}));
    EXPECT_EQ(stageState(stage), 3);
    EXPECT_EQ(storedRatingOf(stage), 3);
}

INSTANTIATE_TEST_SUITE_P(Stages, MiniGameMapTest,
                         ::testing::Values(MapCase{"fruit_yes", 2, false},
                                           MapCase{"fruit_back", 2, true},
                                           MapCase{"monkey_yes", 4, false},
                                           MapCase{"monkey_back", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Stages, MiniGameWinOverMapTest, ::testing::Values(2, 4));
// Each stage is tried at the same four moments, which makes eight tests. They take GoogleTest's
// default numbering, and PrintTo tells which stage and time a failure belongs to.
INSTANTIATE_TEST_SUITE_P(Moments, MiniGameLateBackTest,
                         ::testing::Values(LateBackCase{2, 0.1}, LateBackCase{2, 1},
                                           LateBackCase{2, 2}, LateBackCase{2, 3.4},
                                           LateBackCase{4, 0.1}, LateBackCase{4, 1},
                                           LateBackCase{4, 2}, LateBackCase{4, 3.4}));

}  // namespace
}  // namespace game::testing
