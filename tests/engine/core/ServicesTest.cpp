/*
 * Checks the frame-driven scheduler, the notification center, the random generator and the log
 * buffer. Scheduler tests advance time themselves, through the driver at 60 frames a second or
 * with one frame of a chosen length, so call counts and frame numbers are exact. The log tests
 * share one process-wide buffer, so each of them turns echo off and clears it before writing.
 */
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "tests/engine/core/CoreFixture.h"

namespace engine::testing {
namespace {

using SchedulerTest = CoreTest;

TEST_F(SchedulerTest, IntervalCallbackEveryTenthOfASecond) {
    auto n = addNode();
    std::vector<uint64_t> frames;
    n->schedule(
        "poll",
        [&](float dt) {
            // The callback gets its own interval, not the length of the frame that triggered it.
            EXPECT_FLOAT_EQ(dt, 0.1f);
            // The running frame is not yet in frameCount(), so adding one gives its number counted
            // from 1.
            frames.push_back(director().frameCount() + 1);
        },
        0.1);
    driver->seconds(0.5);
    EXPECT_EQ(frames, (std::vector<uint64_t>{6, 12, 18, 24, 30}));
}

// Calls fall due at frames 7.5, 15, 22.5 and 30 and run in the first whole frame at or after that.
// A timer restarted from zero after each call would drift to 8, 16, 24.
TEST_F(SchedulerTest, IntervalTimerCarriesItsRemainder) {
    auto n = addNode();
    std::vector<uint64_t> frames;
    n->schedule(
        "eighth", [&](float) { frames.push_back(director().frameCount() + 1); }, 0.125);
    driver->seconds(0.5);
    // 7.5 frames an interval: the half frame left over each time brings the next call forward.
    EXPECT_EQ(frames, (std::vector<uint64_t>{8, 15, 23, 30}));
}

TEST_F(SchedulerTest, OneLongFrameOwesEveryIntervalItSpans) {
    auto n = addNode();
    std::vector<float> calls;
    n->schedule(
        "poll", [&](float dt) { calls.push_back(dt); }, 0.1);
    // Goes to the director directly, because the driver would cut the time into short frames. 0.35
    // s holds three intervals of 0.1 s and leaves 0.05 s.
    director().frame(0.35);
    EXPECT_EQ(calls, (std::vector<float>{0.1f, 0.1f, 0.1f}));
    director().frame(0.05);
    EXPECT_EQ(calls.size(), 4u) << "the 0.05 s carried over completes the fourth interval";
}

TEST_F(SchedulerTest, AnUpdateScheduledDuringAnotherUpdateFirstRunsInTheNextFrame) {
    // Lets a test run code from inside update(), while the scheduler is going through its updates.
    struct Ticker : Node {
        std::function<void()> onUpdate;
        int updates = 0;
        void update(float) override {
            ++updates;
            if (onUpdate)
                onUpdate();
        }
    };
    auto first = make<Ticker>();
    auto second = make<Ticker>();
    scene->addChild(first);
    scene->addChild(second);
    first->onUpdate = [&] {
        second->scheduleUpdate();
        // Clearing the hook destroys the closure that is running, so this stays its last
        // statement.
        first->onUpdate = nullptr;
    };
    first->scheduleUpdate();
    driver->frames(1);
    EXPECT_EQ(second->updates, 0);
    driver->frames(1);
    EXPECT_EQ(second->updates, 1);
}

TEST_F(SchedulerTest, UpdatesRunAfterActionsAndPauseWithTheNode) {
    struct Ticker : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    auto t = make<Ticker>();
    // Scheduling before the node is in a scene is kept but paused; entering the scene starts it.
    t->scheduleUpdate();
    driver->frames(3);
    EXPECT_EQ(t->updates, 0) << "not in the scene yet";
    scene->addChild(t);
    driver->frames(3);
    EXPECT_EQ(t->updates, 3);
    t->removeFromParent(false);  // leaves without cleanup: paused, not gone
    driver->frames(3);
    EXPECT_EQ(t->updates, 3);
    // Coming back resumes the old schedule with no new scheduleUpdate(), so the count goes from 3
    // to 4.
    scene->addChild(t);
    driver->frames(1);
    EXPECT_EQ(t->updates, 4);
}

// The first callback runs in frame 1 and puts the second in its place, which then runs in frames 2
// and 3.
TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndScheduleAnother) {
    auto n = addNode();
    int a = 0, b = 0;
    n->schedule(
        "a",
        [&](float) {
            ++a;
            // The closure goes on using its captures after this, so the scheduler must keep it
            // alive until it returns.
            n->unschedule("a");
            n->schedule(
                "b", [&](float) { ++b; }, 0);
        },
        0);
    driver->frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(NotificationCenterTest, DeliversToObserversOfTheNameInOrder) {
    NotificationCenter nc;
    std::vector<int> seen;
    // Only the addresses matter: they identify the observers for removal.
    int owner1 = 0, owner2 = 0;
    nc.addObserver(&owner1, "event_come_to_foreground", [&](void*) { seen.push_back(1); });
    nc.addObserver(&owner2, "event_come_to_foreground", [&](void*) {
        seen.push_back(2);
        // Removes another observer in the middle of a post. Owner 1 has already been told by then,
        // so it is missing only from the second post, giving 1, 2, 2.
        nc.removeAllObservers(&owner1);
    });
    nc.addObserver(&owner2, "other", [&](void*) { seen.push_back(3); });
    nc.post("event_come_to_foreground");
    nc.post("event_come_to_foreground");
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(nc.posted().size(), 2u);
}

// Both generators are seeded alike and compared for 100 draws; the assertion ends the test at the
// first difference.
TEST(RandomTest, MatchesTheCLibraryGenerator) {
    for (long seed : {0L, 1L, 1700000000L, 123456789L}) {
        srand48(seed);
        Random r;
        r.seed(seed);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(r.next(), lrand48()) << "seed " << seed;
    }
}

// A clock's seconds seed as their whole seconds' low 32 bits did on a 64-bit build, on every
// target and past 2038; what no integer holds seeds 0 rather than anything undefined.
TEST(RandomTest, SeedsFromAClockOnEveryTargetAndAfter2038) {
    // The fraction is dropped, 2208988800 is past the signed 32-bit limit but fits in 32 bits,
    // 2^32 + 5 wraps to 5, and -1 becomes all ones.
    const struct {
        double seconds;
        int64_t as;
    } cases[] = {{1700000000.7, 1700000000}, {2208988800.0, 2208988800},  // 2040
                 {4294967296.0 + 5, 5},      {-1.0, 0xFFFFFFFF},
                 {std::nan(""), 0},          {HUGE_VAL, 0}};
    for (const auto& c : cases) {
        Random fromClock, fromInteger;
        fromClock.seedFromSeconds(c.seconds);
        fromInteger.seed(c.as);
        EXPECT_EQ(fromClock.state(), fromInteger.state()) << c.seconds;
    }
}

TEST(LogTest, KeepsLinesForTheNextDrain) {
    LogBuffer::shared().setEcho(false);
    LogBuffer::shared().clear();
    log("%d", 27);
    log("WHAT HAPPEND");
    EXPECT_EQ(LogBuffer::shared().drain(), (std::vector<std::string>{"27", "WHAT HAPPEND"}));
    EXPECT_TRUE(LogBuffer::shared().drain().empty());
    // Long enough to show a formatting buffer that cuts lines short.
    std::string longLine(2000, 'x');
    log("%s", longLine.c_str());
    EXPECT_EQ(LogBuffer::shared().drain().at(0), longLine);
}

TEST(LogTest, IsARingOfTheNewestLines) {
    LogBuffer& buffer = LogBuffer::shared();
    buffer.setEcho(false);
    buffer.clear();
    log("first");
    EXPECT_EQ(buffer.drain(), std::vector<std::string>{"first"});
    // Past the ring's size, undrained lines that fell out are gone; the newest stay in order.
    const size_t extra = 10;
    // Writes 0 to kKeep + 9. The first ten fall out, so the oldest line kept is "10".
    for (size_t i = 0; i < LogBuffer::kKeep + extra; ++i)
        trace("%zu", i);
    std::vector<std::string> kept = buffer.drain();
    ASSERT_EQ(kept.size(), LogBuffer::kKeep);
    EXPECT_EQ(kept.front(), std::to_string(extra));
    EXPECT_EQ(kept.back(), std::to_string(LogBuffer::kKeep + extra - 1));
    // Draining moves only the mark of what was read; lines() still returns the whole ring.
    EXPECT_EQ(buffer.lines(), kept);
    log("after");
    EXPECT_EQ(buffer.drain(), std::vector<std::string>{"after"});
    buffer.clear();
}

TEST(LogTest, ACaptureHoldsItsThreadsLinesUntilReplayed) {
    LogBuffer& buffer = LogBuffer::shared();
    buffer.setEcho(false);
    buffer.clear();
    std::vector<std::string> held;
    std::thread worker([&] {
        // Diverts lines logged on this thread while it is in scope, so they must be copied out
        // before the worker ends.
        LogCapture capture;
        log("atlas \"%s\": broken", "a.plist");
        held = capture.lines;
    });
    // The join makes the worker's write to held visible here, before it is read.
    worker.join();
    log("frame thread");
    EXPECT_EQ(buffer.drain(), std::vector<std::string>{"frame thread"});
    replay(held);
    EXPECT_EQ(buffer.drain(), std::vector<std::string>{"atlas \"a.plist\": broken"});
}

}  // namespace
}  // namespace engine::testing
