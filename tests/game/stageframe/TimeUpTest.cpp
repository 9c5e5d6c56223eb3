// Time-up in both mini-games, from one table: the score decides between a loss and one or two
// stars, and the stored rating only rises.
#include <algorithm>

#include "game/app/StageTable.h"
#include "tests/game/MiniGameFixture.h"

namespace game::testing {
namespace {

struct TimeUpCase {
    const char* name;
    int stage;
    int score;
    int storedBefore;
    int overType;
    std::vector<bool> barStars;         // top, middle, bottom
    std::vector<std::string> winStars;  // empty: a loss panel
    int storedAfter;
};

void PrintTo(const TimeUpCase& c, std::ostream* os) {
    *os << "stage " << c.stage << ": " << c.name;
}

class TimeUpTest : public MiniGameTest, public ::testing::WithParamInterface<TimeUpCase> {
  protected:
    // Into the stage as the map opens it, playing, with one second left on the clock.
    MiniGameLayer* playToTheLastSecond(const TimeUpCase& c) {
        bootToTitle({{stageStateKey(c.stage), c.storedBefore}});
        m_nStageId = c.stage;
        engine::director().replaceScene(stageRow(c.stage)->scene());
        driver->frames(1);
        MiniGameLayer* g = miniGame();
        if (!g)
            return nullptr;
        driver->seconds(0.6);  // the first piece is in play
        g->m_bGameStart = true;
        g->m_nGameScore = float(c.score);
        g->m_nCountDown = 1;
        return g;
    }
};

TEST_P(TimeUpTest, TheScoreAtTimeUpRatesTheGame) {
    const TimeUpCase& c = GetParam();
    MiniGameLayer* g = playToTheLastSecond(c);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(runUntil([&] { return g->m_bGameOver; }));
    EXPECT_EQ(g->m_nCountDown, 0);
    EXPECT_EQ(g->m_nOverType, c.overType);
    EXPECT_EQ(barStars(), c.barStars);

    driver->seconds(c.winStars.empty() ? 0.5 : 2.5);
    ASSERT_NE(panel(), nullptr);
    driver->seconds(1.0);
    if (c.winStars.empty()) {
        EXPECT_TRUE(panel()->m_pFailPanel->isVisible());
        const auto shown = shownImages(panel()->m_pFailPanel);
        EXPECT_NE(std::find(shown.begin(), shown.end(), "time is out.png"), shown.end());
        EXPECT_FALSE(m_bFinishGame);
    } else {
        EXPECT_TRUE(panel()->m_pWinPanel->isVisible());
        EXPECT_EQ(winStars(), c.winStars);
        EXPECT_TRUE(m_bFinishGame);
    }
    EXPECT_EQ(stageState(c.stage), c.storedAfter);
    EXPECT_EQ(storedRatingOf(c.stage), c.storedAfter);
}

const std::vector<bool> kNone{false, false, false}, kBottom{false, false, true},
    kMiddle{false, true, false};
const std::vector<std::string> kLoss{}, kOneStar{"lit", "unlit", "unlit"},
    kTwoStars{"lit", "lit", "unlit"};

// 15 fruits or 10 monkeys fill the bar; a third of it rates one star, two thirds two.
INSTANTIATE_TEST_SUITE_P(
    Scores, TimeUpTest,
    ::testing::Values(
        TimeUpCase{"7 fruits lose", 2, 7, 0, 2, kNone, kLoss, 0},
        TimeUpCase{"8 fruits, one star", 2, 8, 0, 0, kBottom, kOneStar, 1},
        TimeUpCase{"10 fruits, still one star", 2, 10, 0, 0, kBottom, kOneStar, 1},
        TimeUpCase{"11 fruits, two stars", 2, 11, 1, 0, kMiddle, kTwoStars, 2},
        TimeUpCase{"12 fruits, two stars", 2, 12, 0, 0, kMiddle, kTwoStars, 2},
        TimeUpCase{"12 fruits after a 3-star game keep 3", 2, 12, 3, 0, kMiddle, kTwoStars, 3},
        TimeUpCase{"8 fruits after a 2-star game keep 2", 2, 8, 2, 0, kBottom, kOneStar, 2},
        TimeUpCase{"7 fruits after a 1-star game keep 1", 2, 7, 1, 2, kNone, kLoss, 1},
        TimeUpCase{"5 monkeys lose", 4, 5, 0, 2, kNone, kLoss, 0},
        TimeUpCase{"6 monkeys, one star", 4, 6, 0, 0, kBottom, kOneStar, 1},
        TimeUpCase{"8 monkeys, still one star", 4, 8, 0, 0, kBottom, kOneStar, 1},
        TimeUpCase{"9 monkeys, two stars", 4, 9, 1, 0, kMiddle, kTwoStars, 2},
        TimeUpCase{"9 monkeys after a 3-star game keep 3", 4, 9, 3, 0, kMiddle, kTwoStars, 3},
        TimeUpCase{"5 monkeys after a 2-star game keep 2", 4, 5, 2, 2, kNone, kLoss, 2}));

}  // namespace
}  // namespace game::testing
