// The fruit stage's play: the waiting first fruit, catches, the clock, the bombs.
#include <algorithm>

#include "engine/core/Random.h"
#include "tests/game/fruit/FruitFixture.h"

namespace game::testing {
namespace {

using engine::Vec2;

// Looks for one entry wherever it stands, so other sounds or images in the list do not matter.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(FruitTest, TheFirstFruitHoversAndTheClockWaitsForItsTap) {
    bootToFruit();
    EXPECT_EQ(audio.music(), "stage4back.mp3");
    EXPECT_EQ(hostCallsAtSetUp, (std::vector<std::string>{"showAdmobJNI", "showChartBoostJNI"}));
    waitForHover();
    // Far longer than the fall, so a clock that ran without the first catch would show in the
    // countdown below.
    driver->seconds(20);
    const FruitScene* s = game();
    const Vec2 at = fruit()->position();
    EXPECT_NEAR(at.y, kWindow.height / 2, 0.01);
    // With u at 0.5 the fruit hovers at an x from 200 up to, but not including, 500.
    EXPECT_GE(at.x, 400 * u);
    EXPECT_LT(at.x, 1000 * u);
    // No action left means the fall is over and the fruit waits for a tap, however long that
    // takes.
    EXPECT_EQ(fruit()->numberOfRunningActions(), 0);
    // The hint rides 200u above the fruit and keeps pulsing.
    EXPECT_EQ(s->m_pTapIt->position().x, at.x);
    EXPECT_NEAR(s->m_pTapIt->position().y, kWindow.height / 2 + 200 * u, 0.01);
    EXPECT_EQ(s->m_pTapIt->numberOfRunningActions(), 1);
    EXPECT_FALSE(s->m_pBomb1->isVisible());
    EXPECT_FALSE(s->m_bGameStart);
    EXPECT_EQ(s->m_nCountDown, 30);
    EXPECT_EQ(s->m_pTimeLabel->text(), "30");
    EXPECT_EQ(s->m_pProgressBar->percentage(), 100);
}

TEST_F(FruitTest, TheFirstCatchStartsTheClockAndFliesToTheBarsBottom) {
    bootToFruit();
    waitForHover();
    // Read before the tap, since the flight begins in the frame of the touch and moves the fruit
    // at once.
    const Vec2 from = fruit()->position();
    const engine::Rect bar = game()->m_pProgressBar->boundingBox();
    const Vec2 bottom{bar.midX(), bar.minY()};

    driver->tap(from);
    EXPECT_TRUE(game()->m_bGameStart);
    EXPECT_EQ(game()->m_pTapIt->numberOfRunningActions(), 0);
    // The hint is not hidden but stopped and parked 500 beyond the window's top right corner.
    EXPECT_EQ(game()->m_pTapIt->position(), Vec2(kWindow.width + 500, kWindow.height + 500));
    EXPECT_TRUE(contains(audio.drainEffects(), "fruitget.mp3"));

    driver->frames(27);  // 29 of the flight's 30 steps, the first made in the frame of the touch
    // The flight is a straight line at even speed, so after 29 of 30 steps the fruit has covered
    // 29/30 of the way and of its four turns, 1392 of 1440 degrees. It scores only on landing.
    const Vec2 expected = from + (bottom - from) * (29.0f / 30);
    EXPECT_NEAR(fruit()->position().x, expected.x, 0.01);
    EXPECT_NEAR(fruit()->position().y, expected.y, 0.01);
    EXPECT_NEAR(fruit()->rotation(), 1440 * 29.0 / 30, 0.01);
    EXPECT_EQ(game()->m_nGameScore, 0);

    // The 30th step lands the fruit: the score rises, the burst plays at the bar's foot and the
    // same sprite is set up for the next fall.
    driver->frames(1);
    EXPECT_EQ(game()->m_nGameScore, 1);
    EXPECT_EQ(game()->m_pFireEffect->position(), bottom);
    EXPECT_TRUE(game()->m_pFireEffect->isActive());
    // The next fruit waits above the top edge, upright and full size again.
    EXPECT_EQ(fruit()->position().y, kWindow.height + 600 * u);
    EXPECT_EQ(fruit()->rotation(), 0);
    EXPECT_EQ(fruit()->scale(), 2 * u / 3);
    // The bar takes a few frames to reach its new level, one fruit of 13, or about 7.7 percent.
    driver->frames(6);
    EXPECT_NEAR(game()->m_pProgressBar->percentage(), 100.0 / 13, 1e-4);
    EXPECT_EQ(barStars(), (std::vector<bool>{false, false, false}));
}

// A second tap restarts the flight instead of adding one. A tap runs two frames, so the first
// flight is 10 steps in when the second tap comes. After 25 more frames the first would be at step
// 37, past its 30, but the second is only at 27; four more frames land it.
TEST_F(FruitTest, AFlyingFruitTappedAgainIsCountedOnceWhenItsLastFlightEnds) {
    bootToFruit();
    waitForHover();
    driver->tap(fruit()->position());
    driver->frames(8);
    driver->tap(centreOf(fruit()));
    // The first flight would have ended by now.
    driver->frames(25);
    EXPECT_EQ(game()->m_nGameScore, 0);
    driver->frames(4);
    EXPECT_EQ(game()->m_nGameScore, 1);
    // Leaves time for a leftover landing of the first flight, which would make the score 2.
    driver->seconds(2);
    EXPECT_EQ(game()->m_nGameScore, 1);
}

TEST_F(FruitTest, TheClockTicksOncePerSecondOfFramesAndDropsWhatIsBeyond) {
    bootToFruit();
    startPlaying();
    // The first catch has used about half a second of the clock, so 0.1 s more must not tick yet.
    engine::director().frame(0.1);
    ASSERT_EQ(game()->m_nCountDown, 30);
    // Runs one frame of the given length and reads the label after it, so the text must be
    // refreshed in the same frame as the tick.
    auto stepAndRead = [&](double dt) {
        engine::director().frame(dt);
        return game()->m_pTimeLabel->text();
    };
    // Starts the sums below from zero; otherwise the time already gathered would bring the first
    // tick forward.
    game()->m_fSecondTimer = 0;
    EXPECT_EQ(stepAndRead(0.7), "30");
    EXPECT_EQ(stepAndRead(0.7), "29");  // 1.4 s: the 0.4 s beyond the second is dropped
    EXPECT_EQ(stepAndRead(0.7), "29");  // kept, it would have ticked here at 2.1 s
    EXPECT_EQ(stepAndRead(0.7), "28");
    EXPECT_EQ(stepAndRead(3.5), "27");  // one tick at most per frame
}

TEST_F(FruitTest, AGameLastsThirtySecondsOfFramesAfterTheFirstCatch) {
    bootToFruit();
    waitForHover();
    driver->tap(fruit()->position());
    int frames = 1;
    // The cap ends the loop if the clock never runs out, and the upper bound below then fails.
    while (!game()->m_bGameOver && frames < 3000) {
        driver->frames(1);
        ++frames;
    }
    // At 60 frames a second, 30 ticks need at least 1800 frames. Dropping what lies beyond each
    // second can make a tick a little late, so up to two extra frames per tick are allowed, 1860
    // in all.
    EXPECT_GE(frames, 30 * 60);
    EXPECT_LE(frames, 30 * 62);
    EXPECT_EQ(game()->m_nCountDown, 0);
    EXPECT_EQ(game()->m_pTimeLabel->text(), "0");
}

TEST_F(FruitTest, ThirteenCatchesWinAtOnceAndStopTheClock) {
    bootToFruit();
    startPlaying();
    // startPlaying() has made catch 1, so this loop brings the score to 13, the full bar.
    for (int i = 2; i <= 13; ++i)
        ASSERT_NO_FATAL_FAILURE(catchFruit()) << "catch " << i;
    FruitScene* s = game();
    ASSERT_TRUE(s->m_bGameOver);
    EXPECT_EQ(s->m_nOverType, 0);
    EXPECT_EQ(barStars(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(contains(audio.drainEffects(), "win.mp3"));
    // Kept to show later that the clock stands still from the win on, while the bursts and the
    // panel run.
    const int left = s->m_nCountDown;
    EXPECT_GT(left, 0);

    driver->seconds(1);  // the five bursts have gone off, 0.1 s apart from 0.5 s
    // The index ends one past the fifth burst. The last goes off at 0.9 s, and the panel comes
    // only after that.
    EXPECT_EQ(s->m_nWinIndex, 6);
    EXPECT_EQ(panel(), nullptr);
    driver->seconds(1.5);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(s->m_nCountDown, left);
    EXPECT_TRUE(panel()->m_pWinPanel->isVisible());
    // The pieces are looked up by name because they have left the scene once the panel is up.
    EXPECT_EQ(find("m_pFruit"), nullptr);
    EXPECT_EQ(find("m_pBomb1"), nullptr);
    EXPECT_TRUE(s->m_pShade->isVisible());
    EXPECT_FALSE(m_bTouchVisible);
    EXPECT_TRUE(m_bFinishGame);
    EXPECT_EQ(winStars(), (std::vector<std::string>{"hidden", "hidden", "hidden"}));

    driver->seconds(
        1.0);  // the slide-in has ended: the stars pop (the rating was stored at the win)
    EXPECT_EQ(winStars(), (std::vector<std::string>{"lit", "lit", "lit"}));
    EXPECT_EQ(m_nStage2State, 3);
    EXPECT_EQ(storedRating(), 3);
    // Enough for the third star, which starts 0.8 s after the slide-in, to finish growing to full
    // size.
    driver->seconds(2);
    EXPECT_EQ(panel()->m_pWinPanel->childByTag(3)->scale(), 1);
    EXPECT_TRUE(s->m_pShade->isVisible());  // hidden only while input is on
}

// Boots with a rating of 2 so that the checks at the end can tell a kept rating from one cleared
// by the loss.
TEST_F(FruitTest, ABombEndsTheGameWithAnExplosionAndTheOhPanel) {
    bootToFruit({{"Stage2State", 2}});
    startPlaying();
    startBombPass();
    FruitScene* s = game();
    EXPECT_EQ(s->m_pBomb1->imageName(), "zhadan.png");
    EXPECT_EQ(s->m_pBomb2->imageName(), "zhadan.png");
    // The bomb starts above the window; a tap counts on it only once its centre can be touched,
    // and waiting for the whole sprite ensures that.
    ASSERT_TRUE(runUntil([&] { return onScreen(s->m_pBomb1); }, 600));
    const Vec2 at = centreOf(s->m_pBomb1);
    driver->tap(at);
    EXPECT_TRUE(s->m_bGameOver);
    EXPECT_EQ(s->m_nOverType, 1);
    EXPECT_TRUE(s->m_pExplosion->isVisible());
    EXPECT_EQ(s->m_pExplosion->position(), at);
    EXPECT_NEAR(s->m_pExplosion->scale(), v / 3, 1e-5);  // growing from 0: the tap's two frames
    // The bomb freezes all the pieces at once, so nothing falls on behind the explosion.
    for (engine::Sprite* piece : {s->m_pFruit, s->m_pBomb1, s->m_pBomb2})
        EXPECT_EQ(piece->numberOfRunningActions(), 0);
    EXPECT_TRUE(contains(audio.drainEffects(), "bombget.wav"));

    driver->seconds(0.3);
    EXPECT_FALSE(s->m_pExplosion->isVisible());
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->m_pFailPanel->isVisible());
    const auto shown = shownImages(panel()->m_pFailPanel);
    EXPECT_TRUE(contains(shown, "oh.png"));
    EXPECT_TRUE(contains(shown, "try again.png"));
    // Both losses use the same panel, so the image tells a bomb from time running out.
    EXPECT_FALSE(contains(shown, "time is out.png"));
    EXPECT_FALSE(m_bFinishGame);

    // Outlasts the times at which a win's stars would pop, so hidden here means they are not
    // coming.
    driver->seconds(2);
    EXPECT_FALSE(panel()->m_pWinPanel->isVisible());
    EXPECT_EQ(winStars(), (std::vector<std::string>{"hidden", "hidden", "hidden"}));
    EXPECT_EQ(m_nStage2State, 2);
    EXPECT_EQ(storedRating(), 2);
}

TEST_F(FruitTest, ATapOnTheFruitAndABombStartsTheCatchThenLoses) {
    bootToFruit();
    startPlaying();
    startBombPass();
    FruitScene* s = game();
    const Vec2 at{300, 500};
    // Both pieces are stopped before they are moved, or their falls would carry them away from the
    // shared spot.
    for (engine::Sprite* piece : {s->m_pFruit, s->m_pBomb1}) {
        piece->stopAllActions();
        piece->setPosition(at);
    }
    // Empties the list of earlier sounds, so that the exact comparison below sees those of this
    // one tap.
    audio.drainEffects();
    driver->tap(at);
    EXPECT_EQ(s->m_nOverType, 1);
    EXPECT_EQ(fruit()->numberOfRunningActions(), 0);
    // The order shows that the fruit is handled first: its catch begins, then the bomb stops the
    // flight. The score therefore stays at the 1 from startPlaying().
    EXPECT_EQ(audio.drainEffects(), (std::vector<std::string>{"fruitget.mp3", "bombget.wav"}));
    driver->seconds(1);
    EXPECT_EQ(s->m_nGameScore, 1);
}

// Says which bombs are shown, which one is tapped, counted from 1, and whether that tap must end
// the game.
struct HiddenBombCase {
    const char* name;
    bool bomb1Shown, bomb2Shown;
    int tapped;  // 1 or 2
    bool loses;
};

void PrintTo(const HiddenBombCase& c, std::ostream* os) {
    *os << c.name;
}

class FruitHiddenBombTest : public FruitTest,
                            public ::testing::WithParamInterface<HiddenBombCase> {};

TEST_P(FruitHiddenBombTest, BombsCountOnlyWhileBombOneIsShown) {
    const HiddenBombCase& c = GetParam();
    bootToFruit();
    startPlaying();
    FruitScene* s = game();
    // Away from the fruit, which waits above the window.
    const Vec2 places[2] = {{100, 500}, {100, 300}};
    engine::Sprite* bombs[2] = {s->m_pBomb1, s->m_pBomb2};
    // Stopping the bombs keeps them at their places even if the catch in startPlaying() happened
    // to start a pass.
    for (int i = 0; i < 2; ++i) {
        bombs[i]->stopAllActions();
        bombs[i]->setPosition(places[i]);
    }
    s->m_pBomb1->setVisible(c.bomb1Shown);
    s->m_pBomb2->setVisible(c.bomb2Shown);
    driver->tap(places[c.tapped - 1]);
    EXPECT_EQ(s->m_bGameOver, c.loses);
}

// Bomb 2 is tapped while shown in two cases, and only bomb 1's visibility differs between them:
// hidden, the tap does nothing; shown, it loses.
INSTANTIATE_TEST_SUITE_P(
    Bombs, FruitHiddenBombTest,
    ::testing::Values(HiddenBombCase{"both hidden", false, false, 1, false},
                      HiddenBombCase{"only bomb 2 shown", false, true, 2, false},
                      HiddenBombCase{"both shown, bomb 2", true, true, 2, true}));

TEST_F(FruitTest, ABombPassStartsOneResetInThreeAndRunsUntilBombOnesFallEnds) {
    bootToFruit();
    FruitScene* s = game();
    int passes = 0;
    constexpr int kResets = 3000;
    for (long seed = 1; seed <= kResets; ++seed) {
        // Ends any pass from the round before, since a reset during a pass would leave the bombs
        // shown and count it again. No frames run in this loop, so nothing falls between rounds.
        s->BombReset();
        engine::Random::shared().seed(seed);
        s->FruitReset();
        passes += s->m_pBomb1->isVisible();
        EXPECT_EQ(s->m_pBomb1->isVisible(), s->m_pBomb2->isVisible());
    }
    // About 1000 of the 3000 seeds should bring bombs. The seeds are fixed, so the count is the
    // same on each run, and the margin of 100 only allows for the generator's spread.
    EXPECT_NEAR(passes, kResets / 3, 100);

    // A reset during a pass leaves the bombs where they fall.
    startBombPass();
    // Lets the bombs fall for half a second, so that positions put back to the start would differ
    // from those read here.
    driver->frames(30);
    const Vec2 b1 = s->m_pBomb1->position(), b2 = s->m_pBomb2->position();
    s->FruitReset();
    EXPECT_TRUE(s->m_pBomb1->isVisible());
    EXPECT_EQ(s->m_pBomb1->position(), b1);
    EXPECT_EQ(s->m_pBomb2->position(), b2);
    // Bomb 1 has now fallen for 245 frames, just over four seconds, but the fruit for only 215,
    // because the reset above started its fall afresh.
    driver->frames(215);  // bomb 1's first fall has ended, the fruit's has not
    EXPECT_FALSE(s->m_pBomb1->isVisible());
    EXPECT_FALSE(s->m_pBomb2->isVisible());
    EXPECT_EQ(s->m_pBomb1->position(), Vec2(s->m_pFruit->position().x, kWindow.height + 400 * u));
}

TEST_F(FruitTest, AfterTheEndATapOnlyFoldsTheBar) {
    bootToFruit();
    startPlaying();
    // Opens the bar first, so that the later tap has something to fold.
    tapNode("m_pSpreadItem");
    driver->seconds(0.2);
    ASSERT_TRUE(m_bButtonSpend);
    FruitScene* s = game();
    s->m_nGameScore = 8;
    s->m_nCountDown = 1;
    ASSERT_TRUE(runUntil([&] { return s->m_bGameOver; }));
    ASSERT_EQ(s->m_nOverType, 0);

    // The fruit's fall goes on after the end; hold it where it can be tapped.
    const Vec2 at{300, 500};
    fruit()->stopAllActions();
    fruit()->setPosition(at);
    driver->tap(at);
    EXPECT_EQ(fruit()->numberOfRunningActions(), 0);
    // Longer than a 30-step flight, so a catch started by the tap would have raised the score.
    driver->seconds(0.6);
    EXPECT_EQ(s->m_nGameScore, 8);
    EXPECT_FALSE(m_bButtonSpend);
    // Once the game is over the bar ignores its buttons.
    tapNode("m_pSpreadItem");
    driver->seconds(0.2);
    EXPECT_FALSE(m_bButtonSpend);
}

TEST_F(FruitTest, NoOnTheMapConfirmationGoesBackToPlayThatRanOnUnderThePanel) {
    bootToFruit();
    startPlaying();
    tapNode("m_pMapItem");
    FruitScene* s = game();
    // Asking about the map uses the same field as the endings, with 3 for the question; the game
    // itself is not over.
    EXPECT_EQ(s->m_nOverType, 3);
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->m_pAskPanel->isVisible());
    EXPECT_TRUE(s->m_pShade->isVisible());
    EXPECT_FALSE(m_bTouchVisible);
    const int left = s->m_nCountDown;
    // Two seconds of frames under the panel must bring at least one tick, which shows that the
    // question does not pause the clock.
    driver->seconds(2.1);
    EXPECT_LT(s->m_nCountDown, left);
    EXPECT_TRUE(s->m_pShade->isVisible());

    tapNode("askNo");
    EXPECT_TRUE(m_bTouchVisible);
    EXPECT_FALSE(s->m_pShade->isVisible());
    // The panel is only hidden, not removed, so panel() still finds it here.
    EXPECT_FALSE(panel()->isVisible());
    // A real catch shows that touches reach the fruit again; it is the second, after the one in
    // startPlaying().
    catchFruit();
    EXPECT_EQ(s->m_nGameScore, 2);

    // The interruption does not stick: time-up still ends the game by its score.
    s->m_nCountDown = 1;
    // Covers the last tick and the short wait for the loss panel. With 2 fruits the outcome is 2,
    // replacing the 3 left by the question.
    driver->seconds(1.6);
    EXPECT_EQ(s->m_nOverType, 2);
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(contains(shownImages(panel()->m_pFailPanel), "time is out.png"));
}

// A fruit caught in the clock's last moments lands after it ran out: the game is decided on the
// score with it, and no catch starts once the clock is out.
TEST_F(FruitTest, ACatchInTheLastMomentCountsBeforeTheGameIsDecided) {
    bootToFruit();
    startPlaying();
    FruitScene* s = game();
    // At 7 the game would be lost, at 8 it is won with one star, so the outcome depends on the
    // fruit in the air.
    s->m_nGameScore = 7;
    ASSERT_TRUE(runUntil([&] { return onScreen(fruit()); }, 600));
    s->m_nCountDown = 1;
    // With 0.95 s already gathered the countdown reaches 0 a few frames after the tap, while the
    // flight still has more than half its steps to go.
    s->m_fSecondTimer = 0.95f;
    driver->tap(centreOf(fruit()));
    ASSERT_TRUE(s->m_bCatching);
    driver->frames(10);
    EXPECT_EQ(s->m_nCountDown, 0);
    EXPECT_FALSE(s->m_bGameOver) << "decided while the fruit was still flying";
    // The limit of 60 frames is ample for the rest of the flight and fails the test if the
    // decision never comes.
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
    // Keeps the game formally running, so the tap must be refused because of the clock and not
    // because the game is over.
    s->m_bGameOver = false;
    const float before = s->m_nGameScore;
    driver->tap(centreOf(fruit()));
    EXPECT_FALSE(s->m_bCatching);
    // A flight takes 30 steps, so by now a catch would show in the score.
    driver->frames(40);
    EXPECT_EQ(s->m_nGameScore, before);
}

}  // namespace
}  // namespace game::testing
