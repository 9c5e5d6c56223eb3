// Time-up: the score decides between a loss and one or two stars, and the stored rating only rises.
#include <algorithm>

#include "tests/game/fruit/FruitFixture.h"

namespace game::testing {
namespace {

// Plays the fruit stage to the end of its clock and checks how the final score shows on the bar,
// on the panel and in the rating. A table case boots over an earlier rating, makes the first catch
// by touch because that starts the clock, then overwrites the score and lets the time run out. Two
// more tests set the countdown by hand to reach its edge, where a fruit in flight delays the
// decision and a new tap is ignored.
struct TimeUpCase {
    const char* name;
    int fruits;
    int storedBefore;
    int overType;
    std::vector<bool> barStars;         // top, middle, bottom
    std::vector<std::string> winStars;  // empty: a loss panel
    int storedAfter;
};

void PrintTo(const TimeUpCase& c, std::ostream* os) {
    *os << c.name;
}

class FruitTimeUpTest : public FruitTest, public ::testing::WithParamInterface<TimeUpCase> {};

TEST_P(FruitTimeUpTest, TheScoreAtTimeUpRatesTheGame) {
    const TimeUpCase& c = GetParam();
    bootToFruit({{"Stage2State", c.storedBefore}});
    startPlaying();
    FruitScene* s = game();
    // Set after startPlaying(), whose own catch adds one: written before it, 7 would end as 8 and
    // win.
    s->m_nGameScore = float(c.fruits);
    ASSERT_TRUE(runUntil([&] { return s->m_bGameOver; }));
    EXPECT_EQ(s->m_nCountDown, 0);
    EXPECT_EQ(s->m_nOverType, c.overType);
    EXPECT_EQ(barStars(), c.barStars);

    // A loss panel is up within half a second, while a win shows its bursts first. The further
    // second lets the panel slide in and two stars pop.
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
    EXPECT_EQ(m_nStage2State, c.storedAfter);
    EXPECT_EQ(storedRating(), c.storedAfter);
}

// A fruit caught in the clock's last moments lands after it ran out: the game is decided on the
// score with it, and no catch starts once the clock is out.
TEST_F(FruitTest, ACatchInTheLastMomentCountsBeforeTheGameIsDecided) {
    bootToFruit();
    startPlaying();
    FruitScene* s = game();
    // One short of the first star, so the result shows whether the flying fruit was counted.
    s->m_nGameScore = 7;
    ASSERT_TRUE(runUntil([&] { return onScreen(fruit()); }, 600));
    s->m_nCountDown = 1;
    // The last tick is 0.05 s away, about three frames, well inside the 30-step flight.
    s->m_fSecondTimer = 0.95f;
    driver->tap(centreOf(fruit()));
    ASSERT_TRUE(s->m_bCatching);
    driver->frames(10);
    EXPECT_EQ(s->m_nCountDown, 0);
    EXPECT_FALSE(s->m_bGameOver) << "decided while the fruit was still flying";
    ASSERT_TRUE(runUntil([&] { return s->m_bGameOver; }, 60));
    EXPECT_EQ(s->m_nGameScore, 8);
    EXPECT_EQ(s->m_nOverType, 0);
    EXPECT_EQ(barStars(), (std::vector<bool>{false, false, true}));
}

TEST_F(FruitTest, NoCatchStartsOnceTheClockHasRunOut) {
    bootToFruit();
    startPlaying();
    FruitScene* s = game();
    ASSERT_TRUE(runUntil([&] { return onScreen(fruit()); }, 600));
    s->m_nCountDown = 0;
    // Clock out but game undecided is the state in which a late tap could still score.
    s->m_bGameOver = false;
    const float before = s->m_nGameScore;
    driver->tap(centreOf(fruit()));
    EXPECT_FALSE(s->m_bCatching);
    // Longer than a whole flight, so a catch wrongly begun would have landed and scored.
    driver->frames(40);
    EXPECT_EQ(s->m_nGameScore, before);
}

const std::vector<std::string> kOneStar{"lit", "unlit", "unlit"};
const std::vector<std::string> kTwoStars{"lit", "lit", "unlit"};

// The scores sit on both sides of each limit, 7 and 8, then 10 and 11; 12 is the highest that does
// not fill the bar. The last three cases start from a better rating than the game earns.
INSTANTIATE_TEST_SUITE_P(
    Scores, FruitTimeUpTest,
    ::testing::Values(
        TimeUpCase{"7 fruits lose", 7, 0, 2, {false, false, false}, {}, 0},
        TimeUpCase{"8 fruits, one star", 8, 0, 0, {false, false, true}, kOneStar, 1},
        TimeUpCase{"10 fruits, still one star", 10, 0, 0, {false, false, true}, kOneStar, 1},
        TimeUpCase{"11 fruits, two stars", 11, 1, 0, {false, true, false}, kTwoStars, 2},
        TimeUpCase{"12 fruits, two stars", 12, 0, 0, {false, true, false}, kTwoStars, 2},
        TimeUpCase{
            "12 fruits after a 3-star game keep 3", 12, 3, 0, {false, true, false}, kTwoStars, 3},
        TimeUpCase{
            "8 fruits after a 2-star game keep 2", 8, 2, 0, {false, false, true}, kOneStar, 2},
        TimeUpCase{"7 fruits after a 1-star game keep 1", 7, 1, 2, {false, false, false}, {}, 1}));

}  // namespace
}  // namespace game::testing
