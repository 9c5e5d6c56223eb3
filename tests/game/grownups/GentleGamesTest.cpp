// The gentle mini-games: a minute on the clock, and a bomb or the dynamite costs five seconds of
// it instead of the game, at the start, mid-game and with less than five seconds left.
#include "tests/game/fruit/FruitFixture.h"
#include "tests/game/monkey/MonkeyFixture.h"

namespace game::testing {
namespace {

using Stored = std::vector<host::SettingOverride>;
const Stored kGentle = {{"GentleGames", true}};

// How the clock stood when the bomb was touched, and what it shows after.
struct CostCase {
    int before, after;
};

class GentleFruitTest : public FruitTest, public ::testing::WithParamInterface<CostCase> {
  protected:
    // Brings a bomb pair into the window and taps bomb 1, with `clock` seconds left (or as many
    // as are).
    void tapABomb(int clock = -1) {
        startBombPass();
        ASSERT_TRUE(runUntil([&] { return onScreen(game()->m_pBomb1); }, 600));
        if (clock >= 0)
            game()->m_nCountDown = clock;
        driver->tap(centreOf(game()->m_pBomb1));
    }
};

TEST_F(GentleFruitTest, TheClockRunsAMinute) {
    bootToFruit(kGentle);
    EXPECT_EQ(game()->m_nCountDown, 60);
    EXPECT_EQ(game()->m_pTimeLabel->text(), "60");
    startPlaying();
    driver->seconds(59.5);
    EXPECT_FALSE(game()->m_bGameOver);
    driver->seconds(1);
    EXPECT_TRUE(game()->m_bGameOver);
}

TEST_P(GentleFruitTest, ABombCostsFiveSecondsAndThePairIsGone) {
    bootToFruit(kGentle);
    startPlaying();
    FruitScene* s = game();
    audio.drainEffects();
    tapABomb(GetParam().before);
    EXPECT_EQ(s->m_nCountDown, GetParam().after);
    EXPECT_EQ(s->m_pTimeLabel->text(), std::to_string(GetParam().after));
    EXPECT_NE(s->m_nOverType, MiniGameLayer::kBombTouched);
    EXPECT_FALSE(s->m_pBomb1->isVisible());
    EXPECT_FALSE(s->m_pBomb2->isVisible());
    EXPECT_FALSE(s->m_pExplosion->isVisible());
    EXPECT_EQ(audio.drainEffects(), (std::vector<std::string>{"bombget.wav"}));
    // The screen shakes, and is home again after 0.3 s.
    driver->frames(3);
    EXPECT_NE(s->position().x, 0);
    driver->seconds(0.3);
    EXPECT_EQ(s->position(), (engine::Vec2{0, 0}));
    if (GetParam().after > 0) {
        EXPECT_FALSE(s->m_bGameOver);
        EXPECT_EQ(panel(), nullptr);
    } else {
        // Time is up as the clock says: one catch of thirteen earns no star.
        EXPECT_TRUE(s->m_bGameOver);
        EXPECT_EQ(s->m_nOverType, MiniGameLayer::kTimeUp);
        driver->seconds(0.6);
        ASSERT_NE(panel(), nullptr);
        EXPECT_TRUE(panel()->m_pFailPanel->isVisible());
        EXPECT_EQ(storedRating(), -1);  // nothing stored
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, GentleFruitTest,
                         ::testing::Values(CostCase{59, 54}, CostCase{20, 15}, CostCase{5, 0},
                                           CostCase{3, 0}));

TEST_F(GentleFruitTest, AFruitAlreadyFlyingLandsAndCounts) {
    bootToFruit(kGentle);
    startPlaying();
    FruitScene* s = game();
    startBombPass();
    const engine::Vec2 at{300, 500};
    for (engine::Sprite* piece : {s->m_pFruit, s->m_pBomb1}) {
        piece->stopAllActions();
        piece->setPosition(at);
    }
    driver->tap(at);
    EXPECT_FALSE(s->m_bGameOver);
    driver->seconds(1);
    EXPECT_EQ(s->m_nGameScore, 2);
    // The pair cannot be touched again.
    const int left = s->m_nCountDown;
    driver->tap(s->m_pBomb1->position());
    EXPECT_EQ(s->m_nCountDown, left);
}

TEST_F(GentleFruitTest, AFullBarStillWinsWithItsStars) {
    bootToFruit(kGentle);
    startPlaying();
    tapABomb();
    while (game()->m_nGameScore < 13 && !game()->m_bGameOver)
        ASSERT_NO_FATAL_FAILURE(catchFruit());
    EXPECT_EQ(game()->m_nOverType, MiniGameLayer::kWon);
    driver->seconds(4);
    EXPECT_EQ(storedRating(), 3);
}

class GentleMonkeyTest : public MonkeyTest {};

TEST_F(GentleMonkeyTest, TheDynamiteCostsFiveSecondsAndTheNextLoadSwingsIn) {
    bootToMonkey(kGentle);
    EXPECT_EQ(game()->m_nCountDown, 60);
    startPlaying();
    MonkeyScene* s = game();
    for (const CostCase c : {CostCase{58, 53}, CostCase{4, 0}}) {
        s->m_nCountDown = c.before;
        holdSwing(1, 40, 7);
        audio.drainEffects();
        driver->tap(s->GetMonkeyPos());
        EXPECT_EQ(s->m_nCountDown, c.after);
        EXPECT_FALSE(s->m_bCatching);
        EXPECT_FALSE(s->m_pExplosion->isVisible());
        EXPECT_EQ(audio.drainEffects(), (std::vector<std::string>{"bombget.wav"}));
        EXPECT_TRUE(swing()->isVisible());  // the next load
        driver->seconds(0.35);
        EXPECT_EQ(s->position(), (engine::Vec2{0, 0}));
    }
    EXPECT_TRUE(s->m_bGameOver);
    EXPECT_EQ(s->m_nOverType, MiniGameLayer::kTimeUp);
    EXPECT_EQ(storedRating(), -1);  // nothing stored
}

TEST_F(GentleMonkeyTest, WithoutTheSettingTheDynamiteStillEndsTheGame) {
    bootToMonkey();
    EXPECT_EQ(game()->m_nCountDown, 30);
    startPlaying();
    holdSwing(1, 40, 7);
    driver->tap(game()->GetMonkeyPos());
    EXPECT_EQ(game()->m_nOverType, MiniGameLayer::kBombTouched);
}

}  // namespace
}  // namespace game::testing
