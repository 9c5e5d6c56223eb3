/*
 * Plays the rabbit's treatment scene through scripted touches and clock steps, then reads the
 * scene's own fields to see what each touch did. Every test boots its own game first:
 * bootToRabbit() stops while the welcome panel is still opening, whereas bootAndPlay() leads to a
 * scene whose tools can be picked up at once. From there a touch picks up, moves and releases a
 * tool, and the held tool's index, its moving copy, the face and the arrow must change together.
 * The face's step counters are static, so they outlast a scene and even a test.
 */
#include "tests/game/rabbit/RabbitFixture.h"

namespace game::testing {
namespace {

using engine::Vec2;

TEST_F(RabbitTest, ATouchDuringTheWelcomeOpeningDoesNothing) {
    bootToRabbit();
    RabbitScene* r = rabbit();
    EXPECT_FALSE(m_bTouchVisible);
    EXPECT_TRUE(r->m_pShade->isVisible());
    pickUp(kGlasses);  // within the 0.2 s of the opening
    release();
    EXPECT_FALSE(m_bTouchVisible);
    EXPECT_EQ(r->m_nToolIndex, -1);
    // Lets the 0.2 s opening run out; until then the panel swallows touches without remembering
    // them, so the earlier pick-up has no late effect.
    driver->seconds(0.2);
    EXPECT_TRUE(r->welcomeOpen());
    // The dismissing touch goes on as an ordinary one and picks the tool up.
    pickUp(kGlasses);
    EXPECT_TRUE(m_bTouchVisible);
    EXPECT_FALSE(r->m_pShade->isVisible());
    EXPECT_EQ(r->m_nToolIndex, kGlasses);
    EXPECT_TRUE(r->m_pGlassesMove->isVisible());
    // Dismissing the panel by touching elsewhere is silent; only its close button clicks.
    EXPECT_TRUE(audio.drainEffects().empty());
    driver->seconds(0.2);
    EXPECT_EQ(r->m_pWelcome->scale(), 0);
}

TEST_F(RabbitTest, TheWelcomeCloseButtonClicksAndDismisses) {
    bootToRabbit();
    driver->seconds(0.25);
    tapNode("m_pWelcomeClose");
    EXPECT_TRUE(m_bTouchVisible);
    // Compares the whole list, so a second click or any other effect would fail too.
    EXPECT_EQ(audio.drainEffects(), std::vector<std::string>{"button.mp3"});
    driver->seconds(0.2);
    // Shrunk away but kept; it no longer catches touches.
    EXPECT_EQ(rabbit()->m_pWelcome->scale(), 0);
    pickUp(kDryer);
    EXPECT_EQ(rabbit()->m_nToolIndex, kDryer);
}

class ToolHitTest : public RabbitTest, public ::testing::WithParamInterface<engine::Size> {};

TEST_P(ToolHitTest, TheHitTestIsTheToolsPlaceOnScreen) {
    bootAndPlay({}, GetParam());
    RabbitScene* r = rabbit();
    for (int n = 0; n < 5; ++n) {
        // Measured after the boot at this window size, so the expected area follows the layout
        // instead of fixed coordinates.
        const engine::Rect box = tool(n)->worldBoundingBox();
        SCOPED_TRACE(n);
        EXPECT_TRUE(r->IsContantTools(n, {box.midX(), box.midY()}));
        EXPECT_TRUE(r->IsContantTools(n, box.origin));  // edges count
        EXPECT_TRUE(r->IsContantTools(n, {box.maxX(), box.maxY()}));
        // One unit past the right edge, then one below the bottom, pins the box from outside as
        // the corners do from inside.
        EXPECT_FALSE(r->IsContantTools(n, {box.maxX() + 1, box.midY()}));
        EXPECT_FALSE(r->IsContantTools(n, {box.midX(), box.minY() - 1}));
    }
    // Visibility does not matter.
    tool(kOintment)->setVisible(false);
    const engine::Rect box = tool(kOintment)->worldBoundingBox();
    EXPECT_TRUE(r->IsContantTools(kOintment, {box.midX(), box.midY()}));
}

INSTANTIATE_TEST_SUITE_P(Windows, ToolHitTest,
                         ::testing::Values(engine::Size{768, 1024}, engine::Size{720, 1280},
                                           engine::Size{1200, 1920}, engine::Size{900, 1000}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // whole numbers joined by "x", as in 768x1024.
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

TEST_F(RabbitTest, AUsedUpToolIsHeldWithoutACopyAndReleaseRestoresTheFace) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    // Finishing task 1 uses the glasses up: their picture is hidden, yet their place still answers
    // a touch.
    doTask(1);
    ASSERT_FALSE(r->m_pGlasses->isVisible());
    pickUp(kGlasses);
    EXPECT_EQ(r->m_nToolIndex, kGlasses);
    EXPECT_EQ(r->m_nFaceState, 1);
    EXPECT_FALSE(r->m_pArrow->isVisible());  // its task has begun
    EXPECT_FALSE(r->m_pGlassesMove->isVisible());
    moveTo({300, 300});
    EXPECT_FALSE(r->m_pGlassesMove->isVisible());
    release();
    EXPECT_EQ(r->m_nToolIndex, -1);
    EXPECT_EQ(r->m_nFaceState, 0);
    EXPECT_FALSE(r->m_pGlasses->isVisible());

    pickUp(kTweezers);
    EXPECT_EQ(r->m_nFaceState, 2);
    // The tweezers' task has not begun, so the arrow shows and moves, unlike with the glasses
    // above.
    EXPECT_TRUE(r->m_pArrow->isVisible());
    EXPECT_GT(r->m_pArrow->numberOfRunningActions(), 0);
    release();
    EXPECT_FALSE(r->m_pArrow->isVisible());
    // Release must stop the arrow's actions as well as hide it.
    EXPECT_EQ(r->m_pArrow->numberOfRunningActions(), 0);
    EXPECT_EQ(r->m_nFaceState, 0);
}

TEST_F(RabbitTest, AnExpressionCutShortGoesOnInTheNextScene) {
    bootAndPlay();
    // The counters are the process's: earlier scenes of this process may have moved them.
    if (RabbitScene::s_face.eyebrow[1] == 1) {
        pickUp(kGlasses);
        // One frame with a happy face steps the counter from 1 back to 0, giving the test a known
        // start.
        driver->frames(1);
        release();
    }
    ASSERT_EQ(RabbitScene::s_face.eyebrow[1], 0);
    pickUp(kGlasses);  // happy: the eyebrows show their base frame, then "_" 0.2 s later
    driver->frames(1);
    EXPECT_EQ(rabbit()->m_pEyebrow->imageName(), "meimao1.png");
    EXPECT_EQ(RabbitScene::s_face.eyebrow[1], 1);
    release();
    openRabbit();
    // Outlasts the new scene's welcome opening, so that the tap after it can dismiss the panel.
    driver->seconds(0.3);
    driver->tap(neutral());
    pickUp(kScissors);  // happy again: on from the step where the last scene stopped
    driver->frames(1);
    EXPECT_EQ(rabbit()->m_pEyebrow->imageName(), "meimao1_.png");
    EXPECT_EQ(RabbitScene::s_face.eyebrow[1], 0);
}

TEST_F(RabbitTest, TheNormalFaceLoopsAndTheEyesBlink) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    driver->seconds(0.5);
    EXPECT_EQ(r->m_pMouth->imageName(), "zui1__.png");  // after 0.4 s of the base frame
    // The blink: hidden 0.1 s, then "__", "_", base, "_", "__", hidden for 2 s.
    int shown = 0;
    // 180 frames are 3 s, slightly more than one blink cycle.
    for (int i = 0; i < 180; ++i) {
        driver->frames(1);
        shown += r->m_pEyelid->isVisible();
    }
    // Five pictures of 0.1 s make 30 visible frames in a 2.7 s cycle, so about 33 in 3 s. The
    // margin of 12 allows for where in the cycle the count starts.
    EXPECT_NEAR(shown, 0.5 * 60 * 3.0 / 2.7, 12);
}

TEST_F(RabbitTest, TwoTasksDoneInOneFrameBothLightTheirMarkers) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    // Sets the end state of tasks 1 and 3 directly, without touches, so that the same frame finds
    // both done.
    r->m_bGlassesOn = 1;
    for (const auto& wound : r->m_pWoundArray)
        wound->setVisible(false);
    driver->frames(1);
    EXPECT_EQ(r->starFlag(1), 1);
    EXPECT_EQ(r->starFlag(3), 1);
    EXPECT_TRUE(r->m_pFlyStar->isVisible());
    driver->seconds(1.0);
    EXPECT_TRUE(r->starMark(1)->isVisible());
    EXPECT_TRUE(r->starMark(3)->isVisible());
    EXPECT_FALSE(r->starMark(2)->isVisible());
    EXPECT_FALSE(r->m_pFlyStar->isVisible());
    // Two finished tasks are not enough to end the game.
    EXPECT_FALSE(m_bFinishGame);
}

TEST_F(RabbitTest, ACancelledTouchLeavesTheToolHeldForTheNextTouch) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    pickUp(kOintment);
    moveTo({400, 300});
    // Unlike a release, a cancel neither clears the tool index nor hides the copy, which stays
    // where the last move put it.
    driver->cancel({400, 300});
    EXPECT_EQ(r->m_nToolIndex, kOintment);
    EXPECT_TRUE(r->m_pOintmentTubeMove->isVisible());
    EXPECT_EQ(r->m_pOintmentTubeMove->position(), (Vec2{400, 300}));
    // A touch that begins away from the tools moves the copy and lets it go.
    driver->down(neutral());
    driver->move({500, 350});
    EXPECT_EQ(r->m_pOintmentTubeMove->position(), (Vec2{500, 350}));
    driver->up({500, 350});
    EXPECT_EQ(r->m_nToolIndex, -1);
    EXPECT_FALSE(r->m_pOintmentTubeMove->isVisible());
    EXPECT_TRUE(r->m_pOintmentTube->isVisible());
}

TEST_F(RabbitTest, SetUpAsksForTheBannerAndPlaysTheTreatmentTrack) {
    bootToRabbit();
    auto calls = hostCalls();
    // Searches the calls, since the host may have received others as well.
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "showAdmobJNI") != calls.end());
    EXPECT_EQ(audio.music(), "stage5back.mp3");
    EXPECT_EQ(audio.musicState(), "playing");
}

}  // namespace
}  // namespace game::testing
