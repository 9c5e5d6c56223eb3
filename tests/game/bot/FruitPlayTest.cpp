// A whole game of stage 2 by touch alone, through the headless script interface: from the rabbit's
// congratulation into the fruit stage, thirteen fruits caught without touching a bomb, the
// three-star panel, and the map after.
#include "tests/game/bot/BotFixture.h"
#include "tests/game/bot/FruitPlayer.h"
#include "tests/game/bot/MiniGameChecks.h"
#include "tests/game/bot/RabbitPlayer.h"

namespace game::bot {
namespace {

using nlohmann::json;

class FruitPlayTest : public BotTest {};

TEST_F(FruitPlayTest, FromTheRabbitsNextButtonToAThreeStarWinAndStageThreeOpen) {
    Bot bot(gameExecutable(), args());
    ASSERT_TRUE(bot.running());
    ASSERT_TRUE(bot.waitForScene("MainScene"));
    bot.wait(1.0);
    ASSERT_TRUE(bot.tapNode("m_pStartItem"));
    ASSERT_TRUE(bot.waitForScene("MapScene", 1));
    ASSERT_TRUE(bot.tapNode("m_pStageItem1"));
    ASSERT_TRUE(bot.waitForScene("RabbitScene", 1));
    bot.wait(0.3);
    ASSERT_TRUE(bot.tapNode("m_pWelcomeClose"));
    RabbitPlayer(bot).allTasks();
    ASSERT_TRUE(bot.waitUntil(
        [](const json& s) {
            const json* next = Bot::node(s, "askNext");
            return next && (*next)["visible"].get<bool>();
        },
        12, 5, {"askNext"}));
    bot.wait(1.0);  // the congratulation has slid into place
    ASSERT_TRUE(bot.tapNode("askNext"));
    ASSERT_TRUE(bot.waitForScene("FruitScene", 1));
    EXPECT_EQ(bot.snapshot()["globals"]["m_nStageId"], 2);

    FruitPlayer player(bot);
    ASSERT_TRUE(player.fillTheBar()) << bot.snapshot()["state"].dump();

    expectThreeStarWinThenMap(bot, 2);
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";
}

}  // namespace
}  // namespace game::bot
