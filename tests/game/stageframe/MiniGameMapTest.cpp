// Both mini-games: a game that fills its bar while the map confirmation is up stores no rating
// until its own win panel has slid in, and none at all when the player leaves first.
#include "game/stages/fruit/FruitScene.h"
#include "game/stages/monkey/MonkeyScene.h"
#include "tests/game/MiniGameFixture.h"

namespace game::testing {
namespace {

struct MapCase {
    const char* name;
    int stage;
    bool leaveByBackKey;  // else by the confirmation's yes
};

void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

class BothMiniGames : public MiniGameTest {
  protected:
    void boot(int stage) {
        if (stage == 2)
            bootToStage<FruitScene>(2, "FruitScene", {});
        else
            bootToStage<MonkeyScene>(4, "MonkeyScene", {});
    }
    static int fullScore(int stage) {
        return stage == 2 ? FruitScene::kFruitsToFill : MonkeyScene::kMonkeysToFill;
    }
};

class MiniGameMapTest : public BothMiniGames, public ::testing::WithParamInterface<MapCase> {};
class MiniGameWinOverMapTest : public BothMiniGames, public ::testing::WithParamInterface<int> {};

TEST_P(MiniGameMapTest, ABarFilledUnderTheConfirmationStoresNothingBeforeItsWinPanel) {
    const MapCase& c = GetParam();
    boot(c.stage);
    driver->seconds(1);
    MiniGameLayer* g = miniGame();
    g->m_bGameStart = true;
    tapNode("m_pMapItem");
    ASSERT_NE(panel(), nullptr);
    // The last catch lands while the confirmation slides in.
    g->m_nGameScore = float(fullScore(c.stage));
    g->SceneFresh();
    ASSERT_EQ(g->m_nOverType, MiniGameLayer::kWon);
    driver->seconds(1.2);
    EXPECT_EQ(stageState(c.stage), 0);
    EXPECT_EQ(storedRatingOf(c.stage), -1);
    EXPECT_EQ(winStars(), (std::vector<std::string>{"hidden", "hidden", "hidden"}));

    if (c.leaveByBackKey)
        driver->back();
    else
        tapNode("askYes");
    driver->frames(1);
    ASSERT_EQ(sceneName(), "MapScene");
    driver->seconds(3);
    EXPECT_EQ(stageState(c.stage), 0);
    EXPECT_EQ(storedRatingOf(c.stage), -1);
}

TEST_P(MiniGameWinOverMapTest, AWinPanelOverTheConfirmationStillAwardsItsStars) {
    const int stage = GetParam();
    boot(stage);
    driver->seconds(1);
    MiniGameLayer* g = miniGame();
    g->m_bGameStart = true;
    tapNode("m_pMapItem");
    g->m_nGameScore = float(fullScore(stage));
    g->SceneFresh();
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

}  // namespace
}  // namespace game::testing
