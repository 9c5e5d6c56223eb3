// A bee's flight from five draws: which draw decides what, and that the way back ends where the
// flight began, for every side and corner the draws can give.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "game/app/BeeFlight.h"

namespace game {
namespace {

using engine::Random;
using engine::Vec2;

constexpr float kA = 30, kB = 20;

// The second control points by draw % 4, as the flight is drawn: up-left, up-right, down-right,
// down-left.
const Vec2 kCorners[4] = {{-kA, kB}, {kA, kB}, {kA, -kB}, {-kA, -kB}};

TEST(BeeFlightTest, EachDrawPlacesItsPointAndTheWayBackEndsAtTheStart) {
    std::set<long> cornersSeen, sidesSeen;
    for (long seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Random::shared().seed(seed);
        long r[5];
        for (long& x : r)
            x = Random::shared().next();
        Random::shared().seed(seed);
        const BeeFlight f = drawBeeFlight(kA, kB);

        // Odd sends the bee left; the way out ends level with the start.
        const float side = r[0] % 2 == 1 ? -kA : kA;
        EXPECT_EQ(f.out.end.x, side);
        EXPECT_EQ(f.out.end.y, 0);
        EXPECT_EQ(f.out.control1.x, 0);
        EXPECT_EQ(f.out.control1.y, r[1] % 2 == 1 ? -kB : kB);
        EXPECT_EQ(f.out.control2.x, kCorners[r[2] % 4].x);
        EXPECT_EQ(f.out.control2.y, kCorners[r[2] % 4].y);
        EXPECT_EQ(f.back.control1.y, r[3] % 2 == 1 ? -kB : kB);
        EXPECT_EQ(f.back.control2.x, kCorners[r[4] % 4].x);
        EXPECT_EQ(f.back.control2.y, kCorners[r[4] % 4].y);
        // Both ways are relative: together they bring the bee home.
        EXPECT_EQ(f.out.end.x + f.back.end.x, 0);
        EXPECT_EQ(f.out.end.y + f.back.end.y, 0);
        sidesSeen.insert(r[0] % 2);
        cornersSeen.insert(r[2] % 4);
    }
    EXPECT_EQ(sidesSeen.size(), 2u);
    EXPECT_EQ(cornersSeen.size(), 4u);
}

}  // namespace
}  // namespace game
