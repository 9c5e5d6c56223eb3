// The costs report's arithmetic on frames of known times, which no real run gives.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/headless/FrameCosts.h"

namespace {

TEST(FrameCosts, AWaitOnTheLoadersIsReportedApartFromTheGamesTime) {
    host::FrameCosts costs;
    const host::FrameDraw notDrawn;
    engine::FrameTimes waiting;
    waiting.logic = 0.005;  // of which 4 ms waiting for the loaders
    waiting.waited = 0.004;
    engine::FrameTimes plain;
    plain.logic = 0.0002;
    costs.add("loading", waiting, false, false, notDrawn);
    costs.add("loading", plain, false, false, notDrawn);

    const nlohmann::json scene = costs.report()["scenes"][0];
    ASSERT_EQ(scene["logicFramesUs"].size(), 2u);
    EXPECT_NEAR(scene["logicFramesUs"][0].get<double>(), 1000, 1e-6);
    EXPECT_NEAR(scene["logicFramesUs"][1].get<double>(), 200, 1e-6);
    EXPECT_NEAR(scene["logicUs"]["worst"].get<double>(), 1000, 1e-6);
    EXPECT_NEAR(scene["waitedUs"]["worst"].get<double>(), 4000, 1e-6);
}

}  // namespace
