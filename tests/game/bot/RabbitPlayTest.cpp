// A whole play of stage 1 by touch alone, through the headless script interface: from the title
// through the map to the congratulation panel, positions read from the snapshot.
#include <gtest/gtest.h>

#include "tests/game/bot/BotFixture.h"
#include "tests/game/bot/RabbitPlayer.h"

namespace game::bot {
namespace {

using nlohmann::json;

using RabbitPlayTest = BotTest;

TEST_F(RabbitPlayTest, StageOneFromTheTitleToTheCongratulation) {
    Bot bot(gameExecutable(), args());
    ASSERT_TRUE(bot.running());
    ASSERT_TRUE(bot.waitForScene("MainScene"));
    bot.wait(1.0);  // the start button has slid in
    ASSERT_TRUE(bot.tapNode("m_pStartItem"));
    ASSERT_TRUE(bot.waitForScene("MapScene", 1));
    ASSERT_TRUE(bot.tapNode("m_pStageItem1"));
    ASSERT_TRUE(bot.waitForScene("RabbitScene", 1));

    bot.wait(0.3);
    ASSERT_TRUE(bot.tapNode("m_pWelcomeClose"));
    ASSERT_TRUE(bot.snapshot()["globals"]["m_bTouchVisible"].get<bool>());

    RabbitPlayer player(bot);
    player.glasses();
    player.worms();
    player.wounds();
    player.treat(kDryer, "m_pDebrisArray", 12);
    player.treat(kScissors, "m_pHairArray", 5);

    const bool allStars = bot.waitUntil(
        [](const json& s) {
            for (int k = 1; k <= 5; ++k)
                if (s["state"]["m_bGetStar" + std::to_string(k)] != 1)
                    return false;
            return true;
        },
        7);
    json s = bot.snapshot();
    ASSERT_TRUE(allStars) << s["state"].dump();
    ASSERT_TRUE(
        bot.waitUntil([](const json& s) { return s["globals"]["m_nStage1State"] == 1; }, 2));
    bot.wait(2.0);
    auto next = bot.find("askNext");
    ASSERT_TRUE(next);
    EXPECT_TRUE((*next)["visible"].get<bool>());
    EXPECT_EQ((*bot.find("m_pLevelNumber"))["image"], "1.png");
    s = bot.snapshot();
    EXPECT_EQ(s["settings"]["Stage1State"], 1);
    EXPECT_FALSE(s["globals"]["m_bTouchVisible"].get<bool>());
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";

    // The progress is on the disk: a new start opens stage 2 on the map.
    Bot again(gameExecutable(), args());
    ASSERT_TRUE(again.waitForScene("MainScene"));
    EXPECT_EQ(again.snapshot()["globals"]["m_nStage1State"], 1);
}

}  // namespace
}  // namespace game::bot
