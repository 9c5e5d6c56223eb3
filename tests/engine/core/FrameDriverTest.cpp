#include "CoreFixture.h"

namespace engine::testing {
namespace {

using FrameDriverTest = CoreTest;

TEST_F(FrameDriverTest, DurationsBecomeWholeFrameCountsInSixtyFourBits) {
    struct Case {
        double seconds;
        std::optional<int64_t> frames;
    } const cases[] = {
        {0, 0},
        {0.5, 30},
        {1.0 / 120, 1},  // halves round away from zero, as lround did
        // Once wrapped in an int, and so never run.
        {40000000, int64_t(2400000000)},
        {1e9, int64_t(60000000000)},
        {double(FrameDriver::kMaxFrames) / 60, FrameDriver::kMaxFrames},
        {double(FrameDriver::kMaxFrames) / 60 * 1.01, std::nullopt},
        {1e308, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
        {-1.0 / 60, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(driver->framesFor(c.seconds), c.frames);
    }
}

TEST_F(FrameDriverTest, TicksCountTheFramesRun) {
    driver->frames(3);
    driver->seconds(0.5);
    driver->drag({0, 0}, {10, 10}, 0);  // down, one move, up
    EXPECT_EQ(driver->ticks(), 36u);
    EXPECT_DOUBLE_EQ(driver->now(), FrameDriver::kDefaultEpoch + 36.0 / 60);
}

}  // namespace
}  // namespace engine::testing
