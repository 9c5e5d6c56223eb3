/*
 * Checks how actions change a node over time: their end values, their timing to the frame, how
 * they combine, and what happens when they are stopped or their node goes away. The fixture's
 * driver steps the director at 60 Hz, so expected values follow from frame counts: a move of 60
 * points in one second advances one point per frame. Tests put a node in the scene, start actions
 * on it, run frames and then read the node. Several of them change the set of running actions from
 * inside a callback, while that set is being stepped.
 */
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/ProgressBar.h"
#include "engine/core/Sprite.h"
#include "tests/engine/core/CoreFixture.h"

namespace engine::testing {
namespace {

using ActionTest = CoreTest;

TEST_F(ActionTest, OneSecondMoveEndsOnFrameSixty) {
    auto n = addNode({}, {0, 0});
    n->runAction(MoveTo::create(1.0, {120, 60}));
    // After 59 of 60 frames x is about 118. The sixtieth frame sets the target and also removes
    // the finished action.
    driver->frames(59);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    EXPECT_LT(n->position().x, 120);
    driver->frames(1);
    expectNear(n->position(), {120, 60});
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

// One row of the end-state table. The action comes from a function, so it is built inside the test
// body after SetUp and not when the suite is registered.
struct EndStateCase {
    const char* name;
    std::function<RefPtr<Action>()> make;
    std::function<void(Node&)> check;
};
// Lets GoogleTest print the case by name instead of dumping the bytes of the struct.
inline void PrintTo(const EndStateCase& c, std::ostream* os) {
    *os << c.name;
}

class ActionEndStateTest : public CoreTest, public ::testing::WithParamInterface<EndStateCase> {};

TEST_P(ActionEndStateTest, EndsExactlyOnItsTarget) {
    // The start values differ from every end value, so relative and absolute actions can be told
    // apart: from rotation 30, a turn by 5 ends at 35, while a turn to 720 ends at 720.
    auto n = addNode({10, 10}, {100, 100});
    n->setRotation(30);
    n->setOpacity(200);
    n->runAction(GetParam().make());
    driver->seconds(0.5);
    GetParam().check(*n);
    EXPECT_EQ(n->numberOfRunningActions(), 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionEndStateTest,
    ::testing::Values(
        EndStateCase{"moveBy",
                     [] {
                         return MoveBy::create(0.5, {10, -20});
                     },
                     [](Node& n) {
                         expectNear(n.position(), {110, 80});
                     }},
        EndStateCase{"moveByReverse",
                     [] {
                         // The reverse negates the offset: (100, 100) plus (-10, 20) is (90, 120).
                         return MoveBy::create(0.5, {10, -20})->reverse();
                     },
                     [](Node& n) {
                         expectNear(n.position(), {90, 120});
                     }},
        EndStateCase{"scaleTo", [] { return ScaleTo::create(0.5, 2.0f); },
                     [](Node& n) {
                         EXPECT_FLOAT_EQ(n.scaleX(), 2);
                         EXPECT_FLOAT_EQ(n.scaleY(), 2);
                     }},
        EndStateCase{"scaleToXY", [] { return ScaleTo::create(0.5, -1.0f, 0.5f); },
                     [](Node& n) {
                         EXPECT_FLOAT_EQ(n.scaleX(), -1);
                         EXPECT_FLOAT_EQ(n.scaleY(), 0.5f);
                     }},
        EndStateCase{"rotateToNoWrap", [] { return RotateTo::create(0.5, 720); },
                     [](Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 720); }},
        EndStateCase{"rotateBy", [] { return RotateBy::create(0.5, 5); },
                     [](Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 35); }},
        EndStateCase{"rotateByReverse", [] { return RotateBy::create(0.5, 5)->reverse(); },
                     [](Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 25); }},
        EndStateCase{"fadeOut", [] { return FadeOut(0.5); },
                     [](Node& n) { EXPECT_EQ(n.opacity(), 0); }},
        EndStateCase{"fadeIn", [] { return FadeIn(0.5); },
                     [](Node& n) { EXPECT_EQ(n.opacity(), 255); }},
        EndStateCase{"fadeTo", [] { return FadeTo::create(0.5, 100); },
                     [](Node& n) { EXPECT_EQ(n.opacity(), 100); }},
        EndStateCase{"bezierBy",
                     [] {
                         // The third point is the end, relative to the start: (100, 100) plus
                         // (-30, 0) is (70, 100). The first two only bend the path.
                         return BezierBy::create(0.5, {{0, 50}, {40, 50}, {-30, 0}});
                     },
                     [](Node& n) {
                         expectNear(n.position(), {70, 100});
                     }},
        EndStateCase{"bezierTo",
                     [] {
                         // Here the points are absolute, so the start position has no part in the
                         // end value.
                         return BezierTo::create(0.5, {{0, 0}, {10, 10}, {5, 6}});
                     },
                     [](Node& n) {
                         expectNear(n.position(), {5, 6});
                     }},
        EndStateCase{"elasticMove",
                     [] {
                         return EaseElasticOut::create(MoveTo::create(0.5, {300, 100}));
                     },
                     [](Node& n) {
                         expectNear(n.position(), {300, 100});
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, ElasticEaseOvershootsBeforeSettling) {
    double peak = 0;
    // Samples the curve from 0.01 to 0.99. The end is checked apart and for exact equality,
    // because a node must not stop slightly off its target.
    for (int i = 1; i < 100; ++i)
        peak = std::max(peak, EaseElasticOut::ease(i / 100.0, 0.3));
    EXPECT_GT(peak, 1.0);
    EXPECT_EQ(EaseElasticOut::ease(1.0, 0.3), 1.0);
}

TEST_F(ActionTest, SequenceCallbackRunsInTheFrameItsTimeIsReached) {
    auto n = addNode();
    uint64_t calledAt = 0;
    n->runAction(Sequence::create({DelayTime::create(2.0), CallFunc::create([&] {
                                       // The frame being run is not yet in frameCount(), hence the
                                       // plus one. Two seconds are 120 frames, and 0 stands for
                                       // not called yet.
                                       calledAt = director().frameCount() + 1;
                                   })}));
    driver->frames(119);
    EXPECT_EQ(calledAt, 0u);
    driver->frames(1);
    EXPECT_EQ(calledAt, 120u);
}

TEST_F(ActionTest, SequencePassesSurplusTimeToTheNextStep) {
    auto n = addNode({}, {0, 0});
    // A step of 0.05 s over a 0.125 s move: the third frame ends the move 0.025 s early, and that
    // surplus already moves the node along the second move within the same frame.
    FrameDriver coarse({768, 1024}, FrameDriver::kDefaultEpoch, 0.05);
    n->runAction(
        Sequence::create({MoveBy::create(0.125, {100, 0}), MoveBy::create(1.0, {0, 100})}));
    coarse.frames(3);
    // The surplus of 0.025 s is a fortieth of the second move, and a fortieth of 100 is 2.5.
    expectNear(n->position(), {100, 2.5f});
}

TEST_F(ActionTest, ActionStartedDuringAFrameStepsFromTheNextFrame) {
    auto n = addNode({}, {0, 0});
    // The delay lasts exactly one frame, so the callback runs in frame one. The move it starts
    // gets no time in that frame and makes its first step of 1 point in frame two.
    n->runAction(Sequence::create({DelayTime::create(1.0 / 60), CallFuncN::create([](Node* self) {
                                       self->runAction(MoveBy::create(1.0, {60, 0}));
                                   })}));
    driver->frames(1);
    expectNear(n->position(), {0, 0});
    driver->frames(1);
    expectNear(n->position(), {1, 0});
}

TEST_F(ActionTest, SimultaneousMovesAddUp) {
    auto n = addNode({}, {-768, 500});
    n->runAction(EaseElasticOut::create(MoveTo::create(1.0, {384, 500})));
    // RepeatForever takes a function that builds a round, not a finished action.
    n->runAction(RepeatForever::create([] {
        auto up = MoveBy::create(1.0, {0, 10});
        return Sequence::create({up, up->reverse()});
    }));
    driver->frames(60);
    // Both actions run on the same position, so each has to add its own change. If the eased move
    // wrote its own y of 500 outright, the 10 points from the loop would be lost.
    expectNear(n->position(), {384, 510});
    driver->frames(60);
    expectNear(n->position(), {384, 500});
    // The eased move has ended and left the list; the endless one still counts.
    EXPECT_EQ(n->numberOfRunningActions(), 1);
}

TEST_F(ActionTest, RepeatForeverKeepsGoingAndReadsStartValuesEachRound) {
    auto n = addNode();
    RefPtr<RepeatForever> swing = RepeatForever::create([] {
        auto turn = RotateBy::create(2.0, 5);
        return Sequence::create({turn, turn->reverse()});
    });
    n->runAction(swing);
    driver->seconds(10);  // two and a half rounds of 4 s
    // Only completed rounds count. Ten seconds end in the middle of the third round, where the
    // first turn is done and its reverse has not begun, so the rotation is 5.
    EXPECT_EQ(swing->rounds(), 2);
    EXPECT_NEAR(n->rotation(), 5, 1e-3);
    driver->seconds(2);
    EXPECT_EQ(swing->rounds(), 3);
    EXPECT_NEAR(n->rotation(), 0, 1e-3);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantRoundRunsItOncePerFrame) {
    auto n = addNode();
    int calls = 0;
    // Stops itself after a hundred calls, so a loop within one frame fails here rather than hangs.
    n->runAction(RepeatForever::create([&] {
        return CallFunc::create([&] {
            if (++calls >= 100)
                n->stopAllActions();
        });
    }));
    driver->frames(1);
    // A round that takes no time would otherwise repeat endlessly within one frame. The next round
    // waits for the next frame instead, giving five calls in five frames.
    EXPECT_EQ(calls, 1);
    driver->frames(4);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTest, StoppingAllActionsFromACallbackTakesEffectAtOnce) {
    // Two nodes run a sequence ending in a call-back that restarts both; the first call-back stops
    // the second node's sequence before its own call-back could run.
    auto a = addNode();
    auto b = addNode();
    int restarts = 0;
    std::function<void()> restart;
    // The lambda reaches itself through the std::function captured by reference, so that variable
    // must exist for as long as the sequences may run.
    restart = [&] {
        ++restarts;
        for (Node* n : {a.get(), b.get()}) {
            // This also stops the sequence whose callback is running at this moment, so the engine
            // has to cope with losing the action it is stepping.
            n->stopAllActions();
            n->runAction(
                Sequence::create({DelayTime::create(1.0), CallFunc::create([&] { restart(); })}));
        }
    };
    restart();
    EXPECT_EQ(restarts, 1);
    driver->seconds(1);
    // Both delays end in the same frame, yet only one callback runs. If the second node's old
    // sequence still fired, the count would be 3.
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(a->numberOfRunningActions(), 1);
    EXPECT_EQ(b->numberOfRunningActions(), 1);
    driver->seconds(1);
    EXPECT_EQ(restarts, 3);
}

TEST_F(ActionTest, RemovingANodeWhoseActionIsRunningFromItsOwnCallback) {
    auto n = addNode();
    Node* raw = n.get();
    bool after = false;
    // The first step takes the node out of the scene and so drops its last reference while its own
    // sequence is being stepped.
    n->runAction(Sequence::create({CallFuncN::create([](Node* self) { self->removeFromParent(); }),
                                   CallFunc::create([&] { after = true; })}));
    n = nullptr;  // the scene holds the only other reference
    driver->frames(2);
    EXPECT_FALSE(after) << "cleanup stops the rest of the sequence";
    EXPECT_EQ(scene->childCount(), 0u);
    (void)raw;
}

TEST_F(ActionTest, ANodeDroppedWithoutCleanupTakesItsActionsAndSchedulesAlong) {
    auto n = addNode();
    n->runAction(MoveBy::create(1.0, {60, 0}));
    n->schedule(
        "tick", [](float) {}, 0);
    n->removeFromParent(false);
    // Removal without cleanup leaves the action registered. It goes only when the last reference
    // is dropped below, and the schedule with it.
    ASSERT_EQ(director().actions().total(), 1u);
    const Node* gone = n.get();  // compared, never followed
    n = nullptr;
    EXPECT_EQ(director().actions().total(), 0u);
    EXPECT_FALSE(director().scheduler().hasSchedules(gone));
    // Runs on after the node is gone, to show that nothing left in the director still reaches for
    // it.
    driver->frames(2);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    auto n = Node::create();
    // The action is accepted at once but gets no time outside a running scene. The ten frames that
    // pass first are not made up later: ten frames after entering, the node has moved 10 points
    // and not 20.
    n->runAction(MoveBy::create(1.0, {60, 0}));
    driver->frames(10);
    expectNear(n->position(), {0, 0});
    scene->addChild(n);
    driver->frames(10);
    expectNear(n->position(), {10, 0});
}

TEST_F(ActionTest, CallbacksReceiveTheirNodeAndData) {
    auto n = addNode();
    int payload = 7;
    Node* seen = nullptr;
    void* data = nullptr;
    n->runAction(CallFuncND::create(
        [&](Node* node, void* d) {
            seen = node;
            data = d;
        },
        &payload));
    driver->frames(1);
    EXPECT_EQ(seen, n.get());
    EXPECT_EQ(data, &payload);
}

TEST_F(ActionTest, ProgressToDrivesTheBar) {
    auto bar = ProgressBar::create(Sprite::createEmpty());
    scene->addChild(bar);
    bar->setPercentage(100);
    bar->runAction(ProgressTo::create(0.5, 25));
    driver->seconds(0.25);
    // Halfway from 100 to 25 is 62.5, so the action starts from the bar's value and not from zero.
    EXPECT_NEAR(bar->percentage(), 62.5, 1e-3);
    driver->seconds(0.25);
    EXPECT_FLOAT_EQ(bar->percentage(), 25);
}

TEST_F(ActionTest, StopActionRemovesOnlyThatOne) {
    auto n = addNode();
    // The returned pointer does not own the action; it serves here to name which one to stop.
    Action* a = n->runAction(MoveBy::create(1, {10, 0}));
    n->runAction(RotateBy::create(1, 10));
    EXPECT_EQ(n->numberOfRunningActions(), 2);
    n->stopAction(a);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    driver->seconds(1);
    // The stopped move never got a frame, so the node has not moved, while the rotation runs to
    // its end.
    expectNear(n->position(), {0, 0});
    EXPECT_FLOAT_EQ(n->rotation(), 10);
}

}  // namespace
}  // namespace engine::testing
