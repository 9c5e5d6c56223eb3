/*
 * Follows the rabbit stage from its last cure to the result panel, and checks the ways out to the
 * map at awkward moments. The tests bring about an ending by setting scene fields or by calling
 * the scene's win and loss methods, rather than by playing. The globals m_bTouchVisible and
 * m_bFinishGame outlive the scene, so whatever leaves the stage has to put them right, or the map
 * would start with input off or an ending due.
 */
#include "tests/game/rabbit/RabbitFixture.h"

namespace game::testing {
namespace {

// The parameter is the stored sound setting, as the ending must run the same way with and without
// sound.
class EndingTest : public RabbitTest, public ::testing::WithParamInterface<bool> {
  protected:
    // Every ailment gone at once, as the last removals end; the stars fly from the next frame.
    void cureEverything() {
        // The items are hidden but stay in their lists, which is enough for the scene to take them
        // as cured at its next update.
        RabbitScene* r = rabbit();
        r->m_bGlassesOn = 1;
        for (auto* list :
             {&r->m_pWormArray, &r->m_pWoundArray, &r->m_pDebrisArray, &r->m_pHairArray})
            for (const auto& item : *list)
                item->setVisible(false);
    }
};

TEST_P(EndingTest, TheCongratulationComesTwoSecondsAfterTheLastMarker) {
    const bool sound = GetParam();
    bootAndPlay({{"VoiceState", sound}});
    RabbitScene* r = rabbit();
    cureEverything();
    // This frame lets the scene notice the cures and start the stars; the second below is then the
    // length of their flight.
    driver->frames(1);
    driver->seconds(1.0);  // the flights end: every marker lit
    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE(r->starMark(k)->isVisible()) << k;
    // The win is in memory and in the settings as soon as the markers are lit, well before the
    // panel opens, so it does not depend on the panel.
    EXPECT_EQ(m_nStage1State, 1);
    EXPECT_EQ(engine::settings().getInt("Stage1State", 0), 1);
    EXPECT_EQ(hasEffect(audio.drainEffects(), "win.mp3"), sound);
    driver->seconds(0.5);
    // There are five fireworks, so an index of 6 means that the last one has been started.
    EXPECT_EQ(r->m_nWinIndex, 6);
    EXPECT_EQ(resultPanel(), nullptr);
    // Since the markers lit, 0.5 + 1.45 = 1.95 s have passed and there is no panel yet; the next
    // 0.1 s cross the two-second mark.
    driver->seconds(1.45);
    EXPECT_EQ(resultPanel(), nullptr);
    driver->seconds(0.1);
    FruitResult* panel = resultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_nShowType, FruitResult::kCongratulation);
    EXPECT_EQ(panel->m_nStageNumber, 1);
    EXPECT_TRUE(r->m_pShade->isVisible());
    // The open panel blocks the stage's input, and the request for an ending has been used up, so
    // it cannot start a second one.
    EXPECT_FALSE(m_bTouchVisible);
    EXPECT_FALSE(m_bFinishGame);
    driver->seconds(1.0);
    EXPECT_NEAR(panel->position().y, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Sound, EndingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "on" : "off"; });

TEST_F(RabbitTest, APanelOpenedAfterTheBackKeyAskedForTheMapDoesNotLockTheMap) {
    bootAndPlay();
    // Sent to the background, the game still takes the queued input but runs no frame, so the
    // map asked for by the back key waits while the map button opens its confirmation panel.
    driver->pause();
    driver->back();
    tapNode("m_pMapItem");
    // The confirmation panel has switched input off while the map is already on its way.
    EXPECT_FALSE(m_bTouchVisible);
    driver->resume();
    driver->frames(1);
    ASSERT_EQ(sceneName(), "MapScene");
    EXPECT_TRUE(m_bTouchVisible);
    // The flag alone could mislead, so a real press has to get through. Stage 1 is open on any
    // store.
    tapNode("m_pStageItem1");
    EXPECT_TRUE(runUntilScene("RabbitScene", 2)) << "the map takes presses";
}

TEST_F(RabbitTest, TheFireworksGoOffInTurnEachItsOwnWay) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    r->GameWin();
    // Long enough for all five fireworks to have started, yet short enough that their sparks are
    // still alive.
    driver->seconds(0.45);
    EXPECT_EQ(r->m_nWinIndex, 6);
    engine::ParticleEffect* fx[5] = {r->m_pWinEffect1, r->m_pWinEffect2, r->m_pWinEffect3,
                                     r->m_pWinEffect4, r->m_pWinEffect5};
    const engine::Size w = window();
    const engine::Vec2 places[5] = {{w.width * 0.5f, w.height * 0.5f},
                                    {w.width * 0.75f, w.height * 0.25f},
                                    {w.width * 0.75f, w.height * 0.75f},
                                    {w.width * 0.25f, w.height * 0.25f},
                                    {w.width * 0.25f, w.height * 0.75f}};
    // The position is compared exactly. The particle count is asserted because the first particle
    // of two of these effects is read below.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(fx[k]->position(), places[k]) << k;
        ASSERT_GT(fx[k]->particleCount(), 0u) << k;
    }
    // Bursts 2 and 3 have run equally long by now (both within their first second); with seeds of
    // their own their sparks differ.
    driver->frames(1);
    const auto& a = fx[1]->particles();
    const auto& b = fx[2]->particles();
    // Equal sizes alone prove nothing, so the first sparks' velocities are compared as well. Only
    // when both agree do the two bursts count as the same.
    EXPECT_FALSE(a.size() == b.size() && a[0].velocity == b[0].velocity);
}

// A moment at which the back key is pressed: under the welcome card, in play, or with a result
// panel open.
struct BackCase {
    const char* name;
    bool dismissWelcome;
    bool openPanel;
};
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

class BackKeyTest : public RabbitTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, TheBackKeyOpensTheMapWithInputOn) {
    const BackCase& c = GetParam();
    bootToRabbit();
    driver->seconds(0.3);
    if (c.dismissWelcome)
        driver->tap(neutral());
    if (c.openPanel) {
        // Opens the result panel directly; the assertion makes sure that input really is off
        // before the back key has to turn it on again.
        rabbit()->GameOver();
        ASSERT_FALSE(m_bTouchVisible);
    }
    // Stands for an ending that is due at the next update. Going to the map has to clear it, or it
    // would be carried over into another stage.
    m_bFinishGame = true;
    driver->back();
    driver->frames(1);
    EXPECT_EQ(sceneName(), "MapScene");
    EXPECT_TRUE(m_bTouchVisible);
    EXPECT_FALSE(m_bFinishGame);
    // Every map button works again.
    tapNode("m_pStageItem1");
    driver->frames(1);
    EXPECT_EQ(sceneName(), "RabbitScene");
}

INSTANTIATE_TEST_SUITE_P(Moments, BackKeyTest,
                         ::testing::Values(BackCase{"welcome", false, false},
                                           BackCase{"play", true, false},
                                           BackCase{"result", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
