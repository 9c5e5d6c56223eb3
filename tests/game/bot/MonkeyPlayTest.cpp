// A whole game of stage 4 by touch alone, through the headless script interface: from the map of a
// save with the first three stages done into the monkey stage, ten monkeys caught without touching
// the dynamite, the three-star panel, and the map after with stage 5 open.
#include "tests/game/bot/BotFixture.h"
#include "tests/game/bot/MiniGameChecks.h"
#include "tests/game/bot/MonkeyPlayer.h"

namespace game::bot {
namespace {

class MonkeyPlayTest : public BotTest {};

TEST_F(MonkeyPlayTest, FromTheMapToAThreeStarWinAndStageFiveOpen) {
    Bot bot(gameExecutable(),
            args({"--set", "Stage1State=1", "--set", "Stage2State=1", "--set", "Stage3State=1"}));
    ASSERT_TRUE(bot.running());
    ASSERT_TRUE(bot.waitForScene("MainScene"));
    bot.wait(1.0);
    ASSERT_TRUE(bot.tapNode("m_pStartItem"));
    ASSERT_TRUE(bot.waitForScene("MapScene", 1));
    ASSERT_TRUE(bot.tapNode("m_pStageItem4"));
    ASSERT_TRUE(bot.waitForScene("MonkeyScene", 1));
    EXPECT_EQ(bot.snapshot()["globals"]["m_nStageId"], 4);

    MonkeyPlayer player(bot);
    ASSERT_TRUE(player.fillTheBar()) << bot.snapshot()["state"].dump();

    expectThreeStarWinThenMap(bot, 4);
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";
}

}  // namespace
}  // namespace game::bot
