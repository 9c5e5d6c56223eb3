// Stage 5 played by touch alone through the headless script interface, from a save with stages 1
// to 4 done: from the map into the bear, to its congratulation, and its next button to the map.
#include <gtest/gtest.h>

#include "tests/game/bot/BearPlayer.h"
#include "tests/game/bot/BotFixture.h"

namespace game::bot {
namespace {

using nlohmann::json;

using BearPlayTest = BotTest;

TEST_F(BearPlayTest, StageFiveFromTheMapToTheCongratulationAndBack) {
    Bot bot(gameExecutable(), args({"--set", "Stage1State=1", "--set", "Stage2State=3", "--set",
                                    "Stage3State=1", "--set", "Stage4State=3"}));
    ASSERT_TRUE(bot.running());
    ASSERT_TRUE(bot.waitForScene("MainScene"));
    bot.wait(1.0);  // the start button has slid in
    ASSERT_TRUE(bot.tapNode("m_pStartItem"));
    ASSERT_TRUE(bot.waitForScene("MapScene", 1));
    ASSERT_TRUE(bot.tapNode("m_pStageItem5"));
    ASSERT_TRUE(bot.waitForScene("Bear", 1));

    bot.wait(0.3);
    ASSERT_TRUE(bot.tapNode("m_pWelcomeClose"));
    ASSERT_TRUE(bot.snapshot()["globals"]["m_bTouchVisible"].get<bool>());

    BearPlayer player(bot);
    player.allTasks();

    const bool stored =
        bot.waitUntil([](const json& s) { return s["globals"]["m_nStage5State"] == 1; }, 2);
    json s = bot.snapshot();
    ASSERT_TRUE(stored) << s["state"].dump();
    EXPECT_EQ(s["settings"]["Stage5State"], 1);
    bot.wait(2.0);
    auto next = bot.find("askNext");
    ASSERT_TRUE(next);
    EXPECT_TRUE((*next)["visible"].get<bool>());
    EXPECT_EQ((*bot.find("m_pLevelNumber"))["image"], "5.png");
    bot.wait(1.0);  // the panel has sprung into place
    ASSERT_TRUE(bot.tapNode("askNext"));
    ASSERT_TRUE(bot.waitForScene("MapScene", 1));
    EXPECT_EQ(bot.snapshot()["globals"]["m_nStageId"], 5);
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";
}

}  // namespace
}  // namespace game::bot
