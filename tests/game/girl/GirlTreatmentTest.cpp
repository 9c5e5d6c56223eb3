// The little girl's four tasks played by touch, and the rules around them.
#include "tests/game/girl/GirlFixture.h"

namespace game::testing {
namespace {

using engine::Sprite;
using engine::Vec2;

// Plays the scene by touch: the fixture's pickUp, moveTo and release stand for one finger, and
// after each step the tests read the scene's own fields, sprites and sounds. Tools act where their
// working point is, so targets for the scissors and tweezers go through fingerFor. The state
// numbers of shoe, held thing, open tear and feather place carry a task from one touch to the
// next, and finished tasks send stars to their marks. Waits are chosen around the lengths of the
// animations, so shortening or lengthening one in the scene can break the checks on either side of
// it.
TEST_F(GirlTest, TheScissorsCutTheTwigOnceAndTheShoeFallsAndHops) {
    bootAndPlay();
    LittleGirl* g = girl();
    pickUp(kScissors);
    EXPECT_EQ(g->m_nFaceState, 1);
    EXPECT_TRUE(g->m_pArrow->isVisible());
    EXPECT_FLOAT_EQ(g->m_pArrow->rotation(), 135);
    moveTo(fingerFor(kScissors, g->m_pTwig->position()));
    EXPECT_EQ(g->m_nShoeState, 1);
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "jianzi.mp3"));
    EXPECT_EQ(g->m_pScissorsMove->imageName(), "jianzi__.png");
    EXPECT_FALSE(g->m_pArrow->isVisible());
    // The hint is turned half round once the twig is cut: 135 - 180 = -45.
    EXPECT_FLOAT_EQ(g->m_pArrow->rotation(), -45);
    // A second pass over the falling twig cuts nothing more.
    moveTo(fingerFor(kScissors, g->m_pTwig->position()));
    // The earlier drain took the first cutting sound out of the list, so one found here could only
    // come from the second pass.
    EXPECT_FALSE(hasEffect(audio.drainEffects(), "jianzi.mp3"));
    release();

    driver->seconds(0.5);
    // The arguments of bg are offsets from the background's centre as parts of its size: on a
    // background 1000 px wide, -0.154982 is about 155 px left of the centre.
    const Vec2 landing = bg(-0.154982, -0.32964);
    EXPECT_NEAR(g->m_pShoe->position().x, landing.x, 0.5);
    EXPECT_FLOAT_EQ(g->m_pShoe->rotation(), 0);
    EXPECT_EQ(g->m_pTwig->opacity(), 0);
    EXPECT_NEAR(g->m_pTwig->position().y, 0, 0.01);
    // The shoe already lies on its landing spot but is not yet in state 2. The position has to be
    // checked in this gap, because the hop that comes with state 2 moves the shoe again.
    EXPECT_EQ(g->m_nShoeState, 1);
    driver->seconds(0.25);
    EXPECT_EQ(g->m_nShoeState, 2);
    EXPECT_GT(g->m_pShoe->numberOfRunningActions(), 0);  // hopping

    // Scissors after the cut: picked up and dragged, but no face, no arrow.
    pickUp(kScissors);
    EXPECT_EQ(g->m_nToolIndex, kScissors);
    EXPECT_EQ(g->m_nFaceState, 0);
    EXPECT_FALSE(g->m_pArrow->isVisible());
    moveTo({200, 300});
    // The copy sits exactly on the finger, not beside it. That is why a target for the blades has
    // to be turned into a finger position first.
    EXPECT_EQ(g->m_pScissorsMove->position(), Vec2(200, 300));
    release();
}

TEST_F(GirlTest, TheFallenShoeIsCarriedToTheFootOrHopsAgainWhereItLanded) {
    bootAndPlay();
    LittleGirl* g = girl();
    dropShoe();
    const Vec2 landing = bg(-0.154982, -0.32964);
    down(centreOf(g->m_pShoe));
    EXPECT_EQ(g->m_nToolIndex, LittleGirl::kShoe);
    EXPECT_EQ(g->m_nFaceState, 1);
    // Taking hold of the shoe must end its hop, or the hop and the finger would both be setting
    // its position.
    EXPECT_EQ(g->m_pShoe->numberOfRunningActions(), 0);
    EXPECT_TRUE(g->m_pArrow->isVisible());
    moveTo({window().width * 0.7f, window().height * 0.5f});
    EXPECT_EQ(g->m_pShoe->position(), finger_);
    release();
    // Back on the landing spot, hopping up from it again.
    const float hop = 10 * window().height / 2048;
    // The hop is purely vertical, so x must be exactly the landing's, while y lies above it by at
    // most 10 units of the 2048-high design. In a window 1024 high that is 5 px, and the 0.01 is
    // for rounding.
    EXPECT_EQ(g->m_pShoe->position().x, landing.x);
    EXPECT_GT(g->m_pShoe->position().y, landing.y);
    EXPECT_LE(g->m_pShoe->position().y, landing.y + hop + 0.01f);

    down(centreOf(g->m_pShoe));
    const Vec2 foot = bg(0.0332103, -0.418283);
    // Near the foot is enough: five pixels off on both axes the shoe is taken, and it is then set
    // on the exact spot.
    moveTo(foot + Vec2{5, 5});
    EXPECT_EQ(g->m_nShoeState, 3);
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "getM&X.mp3"));
    EXPECT_EQ(g->m_pShoe->position(), foot);
    EXPECT_FALSE(g->m_pShoe->isVisible());
    EXPECT_TRUE(g->m_pShoeOn->isVisible());
    // The finger is still down here. In state 3 the shoe no longer follows it, and letting go must
    // not send it back to the landing spot.
    moveTo({100, 100});
    release();
    EXPECT_EQ(g->m_pShoe->position(), foot);
    // The star needs about a second to reach its mark; the shoe's task owns mark 4.
    driver->seconds(1.1);
    EXPECT_TRUE(g->starMark(4)->isVisible());
}

TEST_F(GirlTest, TheTweezersHoldOneThingAndTheTrayTakesIt) {
    bootAndPlay();
    LittleGirl* g = girl();
    pickUp(kTweezers);
    EXPECT_EQ(g->m_nFaceState, 2);
    EXPECT_TRUE(g->m_pArrow->isVisible());
    moveTo(fingerFor(kTweezers, g->m_pItem2->position()));
    // The held thing is counted from zero, so m_pItem2 is 1, and since 0 is a real thing, empty
    // tweezers are -1.
    EXPECT_EQ(g->m_nHoldIndex, 1);
    EXPECT_EQ(g->m_pTweezersMove->imageName(), "jiazi2__.png");
    // The drawing order tells where a thing is: 5 while it lies on her, 81 while held, 14 once on
    // the tray.
    EXPECT_EQ(g->m_pItem2->zOrder(), 81);
    // Carried over another one, it stays the one held.
    moveTo(fingerFor(kTweezers, g->m_pItem1->position()));
    EXPECT_EQ(g->m_nHoldIndex, 1);
    EXPECT_EQ(g->m_pItem1->zOrder(), 5);
    // The tray needs time to come in. Its position is the next target, so it is read only when its
    // right edge has met the window's.
    driver->seconds(0.5);
    EXPECT_FLOAT_EQ(g->m_pTray->worldBoundingBox().maxX(), window().width);
    moveTo(fingerFor(kTweezers, g->m_pTray->position()));
    driver->frames(1);
    EXPECT_EQ(g->m_pItem2->zOrder(), 14);
    EXPECT_EQ(g->m_pItem2->position(), g->m_pTray->position());
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "getxiangjiao.wav"));
    EXPECT_EQ(g->m_pTweezersMove->imageName(), "jiazi2_.png");
    release();
    // The thing and the tray go away together, and only then is the hold index expected to be back
    // at -1, ready for the next thing.
    driver->seconds(0.55);
    EXPECT_FALSE(g->m_pItem2->isVisible());
    EXPECT_FALSE(g->m_pTray->isVisible());
    EXPECT_EQ(g->m_nHoldIndex, -1);
    // Something is on the tray: the tweezers' hint stays hidden.
    pickUp(kTweezers);
    EXPECT_FALSE(g->m_pArrow->isVisible());
}

TEST_F(GirlTest, LettingTheTweezersGoDropsTheThingWhichCountsAsRemoved) {
    bootAndPlay();
    LittleGirl* g = girl();
    pickUp(kTweezers);
    moveTo(fingerFor(kTweezers, g->m_pItem3->position()));
    // The thing is first carried off to an open part of the window, so that letting go there is a
    // drop and not a delivery to the tray.
    moveTo(fingerFor(kTweezers, {window().width * 0.4f, window().height * 0.5f}));
    const float y = g->m_pItem3->position().y;
    release();
    EXPECT_FALSE(g->m_pTweezersMove->isVisible());
    EXPECT_TRUE(g->m_pTweezers->isVisible());
    // The drop takes about two seconds. After one the thing is lower and partly faded but still on
    // its way; after 2.05 it is hidden, the tray with it.
    driver->seconds(1.0);
    EXPECT_LT(g->m_pItem3->position().y, y);
    EXPECT_LT(g->m_pItem3->opacity(), 200);
    driver->seconds(1.05);
    EXPECT_FALSE(g->m_pItem3->isVisible());
    EXPECT_FALSE(g->m_pTray->isVisible());
    EXPECT_EQ(g->m_nHoldIndex, -1);
    // A dropped thing is not on the tray: the hint still shows.
    pickUp(kTweezers);
    EXPECT_TRUE(g->m_pArrow->isVisible());
}

TEST_F(GirlTest, TheThreadOpensTheCloseUpOnlyOnATearStillThere) {
    bootAndPlay();
    LittleGirl* g = girl();
    pickUp(kThread);
    moveTo(g->m_pTear2->position());
    // Holds the number of the tear in the close-up, 1 or 2, and 0 when no close-up is open.
    EXPECT_EQ(g->m_nSewTear, 2);
    // The thread goes back to the shelf as soon as the close-up opens, while the finger is still
    // down, since the needle does the work from here.
    EXPECT_FALSE(g->m_pThreadMove->isVisible());
    EXPECT_TRUE(g->m_pThread->isVisible());
    for (const Sprite* s :
         {g->m_pSewBack, g->m_pMagnifier, g->m_pTearZoom, g->m_pNeedle, g->m_pStitch})
        EXPECT_TRUE(s->isVisible()) << s->name();
    release();
    sew();
    EXPECT_FALSE(g->m_pTear2->isVisible());
    // The tear is closed and its number cleared at once, but the close-up's pictures take about
    // another second to fade out.
    EXPECT_EQ(g->m_nSewTear, 0);
    driver->seconds(1.05);
    EXPECT_FALSE(g->m_pSewBack->isVisible());
    EXPECT_FALSE(g->m_pNeedle->isVisible());
    // A tear is sewn: the thread's hint stays hidden; the sewn place opens nothing.
    pickUp(kThread);
    EXPECT_FALSE(g->m_pArrow->isVisible());
    moveTo(g->m_pTear2->position());
    EXPECT_EQ(g->m_nSewTear, 0);
    // The other tear opens the close-up again, at full strength.
    moveTo(g->m_pTear1->position());
    // This is still the same drag: passing over the sewn tear did not use up the thread, so it can
    // open the other one without being picked up again.
    EXPECT_EQ(g->m_nSewTear, 1);
    for (const Sprite* s : {g->m_pSewBack, g->m_pMagnifier, g->m_pTearZoom, g->m_pNeedle}) {
        EXPECT_TRUE(s->isVisible()) << s->name();
        // The first closing faded these sprites, so opening has to set the opacity back as well as
        // the visibility; otherwise they would be visible but clear.
        EXPECT_EQ(s->opacity(), 255) << s->name();
    }
    EXPECT_EQ(g->m_pTearZoom->imageName(), "yifushangkou1.png");
}

TEST_F(GirlTest, AQuickSecondSewingIsNotClosedByTheFirstOnesFade) {
    bootAndPlay();
    LittleGirl* g = girl();
    threadTear(g->m_pTear1);
    sew();
    // The first close-up's fade takes about a second. The second tear is opened halfway through
    // it, and the checks come at about 0.5 + 0.6 = 1.1 s, when a fade left running would have
    // hidden the needle and cleared the backdrop.
    driver->seconds(0.5);
    threadTear(g->m_pTear2);
    driver->seconds(0.6);
    EXPECT_EQ(g->m_nSewTear, 2);
    EXPECT_TRUE(g->m_pNeedle->isVisible());
    EXPECT_EQ(g->m_pSewBack->opacity(), 255);
}

TEST_F(GirlTest, TheNeedleTakesTheCheckpointsInOrderOneAMove) {
    bootAndPlay();
    LittleGirl* g = girl();
    threadTear(g->m_pTear1);
    // Scale from the 2048-high design to the window. A checkpoint's box reaches 40 * v to each
    // side, which is 20 px in a window 1024 high.
    const float v = window().height / 2048.0f;
    const Vec2 first = bg(-0.116236, -0.0512465);
    down(g->m_pNeedle->position());
    EXPECT_EQ(g->m_nToolIndex, LittleGirl::kNeedle);
    // The second checkpoint before the first, and a move just outside the first's box.
    moveTo(bg(0.0092251, -0.113573));
    EXPECT_EQ(g->m_nStitchStep, 0);
    EXPECT_EQ(g->m_pNeedle->position(), finger_);
    moveTo(first + Vec2{40 * v + 1, 0});
    EXPECT_EQ(g->m_nStitchStep, 0);
    EXPECT_EQ(g->m_pTearZoom->imageName(), "yifushangkou1.png");
    EXPECT_FALSE(hasEffect(audio.drainEffects(), "clothget.mp3"));
    // On the box's corner counts.
    moveTo(first + Vec2{40 * v, -40 * v});
    EXPECT_EQ(g->m_nStitchStep, 1);
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "clothget.mp3"));
    EXPECT_EQ(g->m_pTearZoom->imageName(), "yifushangkou2.png");
    // A checkpoint mirrors the needle, so its x scale goes from v to -v here and back to v at the
    // second one. The stitch is flipped vertically and shifted 60 * v to the right of its place.
    EXPECT_FLOAT_EQ(g->m_pNeedle->scaleX(), -v);
    EXPECT_FLOAT_EQ(g->m_pStitch->scaleY(), -v);
    const Vec2 stitchAt = bg(-0.0553505, -0.0789474);
    EXPECT_NEAR(g->m_pStitch->position().x, stitchAt.x + 60 * v, 0.01);
    // Staying on a checkpoint that is done does nothing more.
    moveTo(first);
    EXPECT_EQ(g->m_nStitchStep, 1);
    moveTo(bg(0.0092251, -0.113573));
    EXPECT_EQ(g->m_nStitchStep, 2);
    EXPECT_FLOAT_EQ(g->m_pNeedle->scaleX(), v);
    release();
    // Let go halfway, the needle is picked up again and goes on from there.
    sew();
    // The last checkpoint sets the step back to zero and the zoomed picture back to the first one,
    // so the next tear starts from the beginning.
    EXPECT_EQ(g->m_nStitchStep, 0);
    EXPECT_FALSE(g->m_pTear1->isVisible());
    EXPECT_FALSE(g->m_pTearZoom->isVisible());
    EXPECT_FALSE(g->m_pStitch->isVisible());
    EXPECT_EQ(g->m_pTearZoom->imageName(), "yifushangkou1.png");
}

TEST_F(GirlTest, WhileSewingTheShelfToolsArePickedUpButStayStill) {
    bootAndPlay();
    LittleGirl* g = girl();
    threadTear(g->m_pTear1);
    pickUp(kTweezers);
    EXPECT_EQ(g->m_nToolIndex, kTweezers);
    EXPECT_TRUE(g->m_pTweezersMove->isVisible());
    // Read after the pick-up, which is what places the copy. The drag that follows would have
    // brought the tweezers to a thing and closed them on it had no close-up been open.
    const Vec2 shown = g->m_pTweezersMove->position();
    moveTo(fingerFor(kTweezers, g->m_pItem1->position()));
    EXPECT_EQ(g->m_pTweezersMove->position(), shown);
    EXPECT_EQ(g->m_nHoldIndex, -1);
    release();
    EXPECT_TRUE(g->m_pTweezers->isVisible());
}

TEST_F(GirlTest, ANeedleOrShoeUnderTheFingerWinsOverAShelfTool) {
    bootAndPlay();
    LittleGirl* g = girl();
    threadTear(g->m_pTear1);
    // The needle is put right over the shelf's feather, so that one touch hits both.
    g->m_pNeedle->setPosition(centreOf(tool(kFeather)));
    pickUp(kFeather);
    EXPECT_EQ(g->m_nToolIndex, LittleGirl::kNeedle);
    // The copy ToolsTouch showed stays where it was put.
    EXPECT_TRUE(g->m_pFeatherMove->isVisible());
    EXPECT_FALSE(g->m_pFeather->isVisible());
    const Vec2 left = g->m_pFeatherMove->position();
    moveTo(finger_ + Vec2{50, 50});
    EXPECT_EQ(g->m_pNeedle->position(), finger_);
    release();
    EXPECT_EQ(g->m_pFeatherMove->position(), left);
    // The close-up is finished first, because shelf tools stay still while it is open and the
    // scissors could not reach the twig.
    sew();

    dropShoe();
    // The hop is stopped before the shoe is placed, since a running hop would move it off the
    // thread again.
    g->m_pShoe->stopAllActions();
    g->m_pShoe->setPosition(centreOf(tool(kThread)));
    pickUp(kThread);
    EXPECT_EQ(g->m_nToolIndex, LittleGirl::kShoe);
    EXPECT_EQ(g->m_pShoe->numberOfRunningActions(), 0);
    release();
}

// The Bezier point at t of the path from p through controls a and b to q.
Vec2 bezier(Vec2 p, Vec2 a, Vec2 b, Vec2 q, float t) {
    // The four weights add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, so the controls
    // pull three times as hard as the ends.
    const float s = 1 - t;
    return p * (s * s * s) + a * (3 * s * s * t) + b * (3 * s * t * t) + q * (t * t * t);
}

// A feather place, 1 or 2, and how far the path's controls stand off from its ends, in design
// units. The controls lie on opposite sides but both above, so halfway the sideways pulls cancel
// and the feather is about 0.75 * d higher: 375 units for 500, 15 for 20.
struct FlightCase {
    int place;
    double d;
};

class GirlFeatherTest : public GirlTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(GirlFeatherTest, TheFeatherFliesIntoItsPlaceTurningTwice) {
    bootAndPlay();
    LittleGirl* g = girl();
    const FlightCase c = GetParam();
    Sprite* spot = c.place == 1 ? g->m_pFeatherSpot1 : g->m_pFeatherSpot2;
    const float u = window().width / 1536.0f, v = window().height / 2048.0f;
    pickUp(kFeather);
    // Slightly off the place, so that the start and the end of the flight differ and the path must
    // begin at the finger.
    const Vec2 p = spot->position() + Vec2{3, -3};
    moveTo(p);
    EXPECT_EQ(g->m_nFeatherSpot, c.place);
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "getM&X.mp3"));
    const Vec2 q = spot->position();
    const float d = float(c.d);
    driver->seconds(0.25);
    // Halfway or so; the turn tells how far the flight has gone.
    const float t = g->m_pFeatherMove->rotation() / 720;
    EXPECT_NEAR(t, 0.5, 0.05);
    const Vec2 mid = bezier(p, p + Vec2{-d * u, d * v}, q + Vec2{d * u, d * v}, q, t);
    EXPECT_NEAR(g->m_pFeatherMove->position().x, mid.x, 0.5);
    EXPECT_NEAR(g->m_pFeatherMove->position().y, mid.y, 0.5);
    // In flight: no tool moves, and letting go does not put the feather back.
    moveTo({10, 10});
    release();
    EXPECT_TRUE(g->m_pFeatherMove->isVisible());
    EXPECT_FALSE(g->m_pFeather->isVisible());
    pickUp(kScissors);
    moveTo(fingerFor(kScissors, g->m_pTwig->position()));
    // The scissors were brought to the twig but did not cut it, as no tool follows the finger
    // until the feather has landed.
    EXPECT_EQ(g->m_nShoeState, 0);
    EXPECT_NE(g->m_pScissorsMove->position(), finger_);
    release();
    // With the 0.25 s before, this passes the end of the flight. Only the landing shows the placed
    // feather, frees the place number and puts the feather back on the shelf.
    driver->seconds(0.3);
    EXPECT_TRUE(spot->isVisible());
    EXPECT_EQ(g->m_nFeatherSpot, 0);
    EXPECT_FALSE(g->m_pFeatherMove->isVisible());
    EXPECT_TRUE(g->m_pFeather->isVisible());
    // A filled place takes no second feather.
    pickUp(kFeather);
    EXPECT_FALSE(g->m_pArrow->isVisible());
    moveTo(q);
    EXPECT_EQ(g->m_nFeatherSpot, 0);
    release();
}

INSTANTIATE_TEST_SUITE_P(Places, GirlFeatherTest,
                         ::testing::Values(FlightCase{1, 500}, FlightCase{2, 20}),
                         [](const auto& info) { return std::to_string(info.param.place); });

// The turn and the flight end in the same frame: the copy must come back upright, so that the
// second feather turns twice round as the first did.
TEST_F(GirlTest, EveryFeatherFlightTurnsTheCopyTwiceRound) {
    bootAndPlay();
    LittleGirl* g = girl();
    for (Sprite* spot : {g->m_pFeatherSpot1, g->m_pFeatherSpot2}) {
        pickUp(kFeather);
        moveTo(spot->position());
        driver->seconds(0.25);
        EXPECT_NEAR(g->m_pFeatherMove->rotation(), 360, 40) << spot->name();
        release();
        driver->seconds(0.5);
        ASSERT_TRUE(spot->isVisible()) << spot->name();
        // The copy is used for both flights, so this zero is the angle the next round starts from.
        EXPECT_EQ(g->m_pFeatherMove->rotation(), 0) << spot->name();
    }
}

TEST_F(GirlTest, TheEyesFollowTheFingerTogetherWithoutLimit) {
    bootAndPlay();
    LittleGirl* g = girl();
    // The point the eyes look from is midway between them: (-0.00184502 + 0.201107) / 2 =
    // 0.099631.
    const Vec2 face = bg(0.099631, 0.0180055);
    const Vec2 left = bg(-0.00184502, 0.0204986), right = bg(0.201107, 0.0204986);
    down(neutral());
    // Far off the window: the offset is not clamped.
    const Vec2 far = face + Vec2{3000, -2000};
    moveTo(far);
    // The window's height cancels out, so the factor is the same on every window: 3000 px to the
    // right moves an eye 33 px, and 2000 px down moves it 22 px.
    const float k = 0.011f;  // (0.0055 H) / (H / 2)
    EXPECT_NEAR(g->m_pEyeLeft->position().x, left.x + 3000 * k, 0.01);
    EXPECT_NEAR(g->m_pEyeLeft->position().y, left.y - 2000 * k, 0.01);
    EXPECT_EQ(g->m_pEyeRight->position() - right, g->m_pEyeLeft->position() - left);
    release();
}

TEST_F(GirlTest, HerFaceGoesWithTheToolInHand) {
    bootAndPlay();
    LittleGirl* g = girl();
    // Only the tweezers hurt, so only they give face 2; 0 is her face with nothing in hand.
    const int faces[4] = {1, 2, 1, 1};  // scissors, tweezers, thread, feather
    for (int n = 0; n < 4; ++n) {
        pickUp(n);
        EXPECT_EQ(g->m_nFaceState, faces[n]) << n;
        release();
        EXPECT_EQ(g->m_nFaceState, 0) << n;
        EXPECT_FALSE(g->m_pArrow->isVisible());
    }
    // The happy face ends on the "_" eyebrows and "__" mouth, the pain face on "_" for both.
    pickUp(kTweezers);
    driver->seconds(0.3);
    EXPECT_EQ(g->m_pEyebrow->imageName(), "meimao2_.png");
    EXPECT_EQ(g->m_pMouth->imageName(), "zui2_.png");
    release();
}

TEST_F(GirlTest, TwoTasksDoneInOneFrameSendTwoStars) {
    bootAndPlay();
    LittleGirl* g = girl();
    // Feathers and tears, done behind the player's back, in one frame.
    g->m_pFeatherSpot1->setVisible(true);
    g->m_pFeatherSpot2->setVisible(true);
    g->m_pTear1->setVisible(false);
    g->m_pTear2->setVisible(false);
    // One frame is enough because the scene finds finished tasks by looking at which sprites are
    // visible, not by the touches that led there.
    driver->frames(1);
    EXPECT_EQ(g->starFlag(1), 1);
    EXPECT_EQ(g->starFlag(3), 1);
    EXPECT_EQ(g->starFlag(2), 0);
    driver->seconds(1.05);
    EXPECT_TRUE(g->starMark(1)->isVisible());
    EXPECT_TRUE(g->starMark(3)->isVisible());
    EXPECT_FALSE(g->starMark(2)->isVisible());
    EXPECT_FALSE(g->m_pFlyStar->isVisible());
}

// The parameter is the order in which the tasks are played, by the numbers of their star marks.
class GirlOrderTest : public GirlTest, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(GirlOrderTest, TheFourTasksInAnyOrderWinTheStageAndOpenStageFour) {
    bootAndPlay();
    LittleGirl* g = girl();
    for (int k : GetParam()) {
        doTask(k);
        // Lets each star land before the next task begins, so a missing mark is reported with the
        // task that should have earned it.
        driver->seconds(1.1);
        EXPECT_TRUE(g->starMark(k)->isVisible()) << "task " << k;
    }
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(g->starMark(k)->isVisible()) << k;
    EXPECT_EQ(m_nStage3State, 1);
    // The win has to reach the store as well as the global, or the stage would be unsolved again
    // at the next start.
    EXPECT_EQ(engine::settings().getInt("Stage3State", 0), 1);
    driver->seconds(3.0);
    // The win is followed by a question that must be closed by a tap before the map comes up.
    ASSERT_NE(find("askClose"), nullptr);
    tapNode("askClose");
    ASSERT_TRUE(runUntilScene("MapScene", 60));
    EXPECT_EQ(find("m_pStageItem4")->imageName(), "guanka_4.png");
}

INSTANTIATE_TEST_SUITE_P(Orders, GirlOrderTest,
                         ::testing::Values(std::vector<int>{1, 2, 3, 4},
                                           std::vector<int>{4, 3, 2, 1}));

}  // namespace
}  // namespace game::testing
