// The win panel's stars pop one after another: the first at once, the second 0.4 s and the third
// 0.8 s after the panel has slid in.
#include "tests/game/fruit/FruitFixture.h"

namespace game::testing {
namespace {

TEST_F(FruitTest, TheWinPanelsStarsPopAtOnceThenAfterFourAndEightTenths) {
    bootToFruit();
    startPlaying();
    FruitScene* s = game();
    s->m_nGameScore = float(FruitScene::kFruitsToFill);  // a full bar wins at the next refresh
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->winStar(1)->isVisible(); }));
    auto scales = [&] {
        return std::vector<bool>{panel()->winStar(1)->scale() > 0, panel()->winStar(2)->scale() > 0,
                                 panel()->winStar(3)->scale() > 0};
    };
    EXPECT_EQ(scales(), (std::vector<bool>{false, false, false}));
    driver->seconds(0.2);
    EXPECT_EQ(scales(), (std::vector<bool>{true, false, false}));
    driver->seconds(0.4);  // 0.6 s in
    EXPECT_EQ(scales(), (std::vector<bool>{true, true, false}));
    driver->seconds(0.4);  // 1.0 s in
    EXPECT_EQ(scales(), (std::vector<bool>{true, true, true}));
}

}  // namespace
}  // namespace game::testing
