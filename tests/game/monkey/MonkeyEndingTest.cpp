// How a monkey game ends: a full bar, the dynamite; the stored rating only rises; taps after the
// end; the map confirmation during play. Time-up by the score is in stageframe/TimeUpTest.cpp.
#include <algorithm>

#include "tests/game/monkey/MonkeyFixture.h"

namespace game::testing {
namespace {

TEST_F(MonkeyTest, TheTenthCatchWinsAtOnceAndStopsTheClock) {
    bootToMonkey({{"Stage4State", 1}});
    startPlaying();
    catchUntil(10);
    MonkeyScene* s = game();
    ASSERT_TRUE(s->m_bGameOver);
    EXPECT_EQ(s->m_nOverType, 0);
    EXPECT_EQ(barStars(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(contains(audio.drainEffects(), "win.mp3"));
    const int left = s->m_nCountDown;
    EXPECT_GT(left, 0);
    // No new load comes.
    EXPECT_FALSE(swing()->isVisible());

    driver->seconds(2.5);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(s->m_nWinIndex, 6);
    EXPECT_EQ(s->m_nCountDown, left);
    EXPECT_TRUE(panel()->m_pWinPanel->isVisible());
    EXPECT_EQ(panel()->m_nStageNumber, 4);
    EXPECT_EQ(panel()->m_pStageIcon->imageName(), "houzi4.png");
    EXPECT_NE(find("m_pSwing"), nullptr);  // it stays under the shade
    EXPECT_TRUE(s->m_pShade->isVisible());
    EXPECT_TRUE(m_bFinishGame);
    EXPECT_EQ(m_nStage4State, 3) << "stored at the win";

    driver->seconds(1.0);
    EXPECT_EQ(winStars(), (std::vector<std::string>{"lit", "lit", "lit"}));
    EXPECT_EQ(m_nStage4State, 3);
    EXPECT_EQ(storedRating(), 3);
}

// A monkey caught in the clock's last moments lands after it ran out: the game is decided on the
// score with it (a lit star and a win, not "time is out"), and no catch starts once it is out.
TEST_F(MonkeyTest, ACatchInTheLastMomentCountsBeforeTheGameIsDecided) {
    bootToMonkey();
    startPlaying();
    MonkeyScene* s = game();
    s->m_nGameScore = 5;
    s->m_nCountDown = 1;
    s->m_fSecondTimer = 0.95f;
    holdSwing(0, 0, 0);
    driver->tap(s->GetMonkeyPos());
    ASSERT_TRUE(s->m_bCatching);
    driver->frames(10);
    EXPECT_EQ(s->m_nCountDown, 0);
    EXPECT_FALSE(s->m_bGameOver) << "decided while the monkey was still flying";
    ASSERT_TRUE(runUntil([&] { return s->m_bGameOver; }, 60));
    EXPECT_EQ(s->m_nGameScore, 6);
    EXPECT_EQ(s->m_nOverType, 0);
    EXPECT_EQ(barStars(), (std::vector<bool>{false, false, true}));
}

TEST_F(MonkeyTest, NoCatchStartsOnceTheClockHasRunOut) {
    bootToMonkey();
    startPlaying();
    MonkeyScene* s = game();
    s->m_nGameScore = 9;
    s->m_nCountDown = 0;
    s->m_bGameOver = false;
    holdSwing(0, 0, 0);
    driver->tap(s->GetMonkeyPos());
    EXPECT_FALSE(s->m_bCatching);
    EXPECT_FALSE(s->m_pMonkeyFly->isVisible());
}

// Every caught monkey spins on its way, not only the first: the copy is upright at each catch.
TEST_F(MonkeyTest, EveryCatchSpinsFromUpright) {
    bootToMonkey();
    startPlaying();
    MonkeyScene* s = game();
    EXPECT_EQ(s->m_pMonkeyFly->rotation(), 1440);
    holdSwing(0, 0, 0);
    driver->tap(s->GetMonkeyPos());
    driver->frames(14);
    EXPECT_GT(s->m_pMonkeyFly->rotation(), 360);
    EXPECT_LT(s->m_pMonkeyFly->rotation(), 1080);
}

TEST_F(MonkeyTest, TheDynamiteExplodesAndLosesWithoutStars) {
    bootToMonkey({{"Stage4State", 2}});
    startPlaying();
    MonkeyScene* s = game();
    holdSwing(1, 40, 7);
    const engine::Vec2 at = s->GetMonkeyPos();
    audio.drainEffects();
    driver->tap(at);
    EXPECT_TRUE(s->m_bGameOver);
    EXPECT_EQ(s->m_nOverType, 1);
    EXPECT_FALSE(swing()->isVisible());
    EXPECT_FALSE(s->m_pMonkeyFly->isVisible());
    EXPECT_TRUE(s->m_pExplosion->isVisible());
    EXPECT_EQ(s->m_pExplosion->position(), at);
    EXPECT_EQ(audio.drainEffects(), (std::vector<std::string>{"bombget.wav"}));

    driver->seconds(0.3);
    EXPECT_FALSE(s->m_pExplosion->isVisible());
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(contains(shownImages(panel()->m_pFailPanel), "oh.png"));
    EXPECT_FALSE(m_bFinishGame);
    driver->seconds(2);
    EXPECT_EQ(winStars(), (std::vector<std::string>{"hidden", "hidden", "hidden"}));
    EXPECT_EQ(s->m_nGameScore, 1);
    EXPECT_EQ(m_nStage4State, 2);
    EXPECT_EQ(storedRating(), 2);
}

TEST_F(MonkeyTest, AfterTheEndATapOnlyFoldsTheBar) {
    bootToMonkey();
    startPlaying();
    tapNode("m_pSpreadItem");
    driver->seconds(0.2);
    ASSERT_TRUE(m_bButtonSpend);
    MonkeyScene* s = game();
    s->m_nGameScore = 6;
    s->m_nCountDown = 1;
    ASSERT_TRUE(runUntil([&] { return s->m_bGameOver; }));

    holdSwing(0, 0, 0);  // a monkey where it could be tapped
    driver->tap(s->GetMonkeyPos());
    EXPECT_FALSE(s->m_bCatching);
    EXPECT_TRUE(swing()->isVisible());
    driver->seconds(0.6);
    EXPECT_EQ(s->m_nGameScore, 6);
    EXPECT_FALSE(m_bButtonSpend);
    tapNode("m_pSpreadItem");
    driver->seconds(0.2);
    EXPECT_FALSE(m_bButtonSpend);
}

TEST_F(MonkeyTest, NoOnTheMapConfirmationGoesBackToPlayThatRanOnUnderThePanel) {
    bootToMonkey();
    startPlaying();
    tapNode("m_pMapItem");
    MonkeyScene* s = game();
    EXPECT_EQ(s->m_nOverType, 3);
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->m_pAskPanel->isVisible());
    EXPECT_EQ(panel()->m_pStageIcon->imageName(), "houzi4.png");
    EXPECT_FALSE(m_bTouchVisible);
    const int left = s->m_nCountDown;
    driver->seconds(2.1);
    EXPECT_LT(s->m_nCountDown, left);
    // Taps on the swing do nothing while the panel is up.
    holdSwing(0, 0, 0);
    driver->tap(s->GetMonkeyPos());
    EXPECT_FALSE(s->m_bCatching);

    tapNode("askNo");
    EXPECT_TRUE(m_bTouchVisible);
    EXPECT_FALSE(s->m_pShade->isVisible());
    catchMonkey();
    EXPECT_EQ(s->m_nGameScore, 2);
    s->m_nCountDown = 1;
    driver->seconds(1.6);
    EXPECT_EQ(s->m_nOverType, 2);
}

}  // namespace
}  // namespace game::testing
