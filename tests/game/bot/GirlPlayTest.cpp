// A whole play of stage 3 by touch alone, through the headless script interface: from the fruit
// stage's three-star panel into the little girl's stage, her four tasks, the congratulation, and
// the stored progress after a restart.
#include "tests/game/bot/BotFixture.h"
#include "tests/game/bot/FruitPlayer.h"
#include "tests/game/bot/GirlPlayer.h"

namespace game::bot {
namespace {

using nlohmann::json;

using GirlPlayTest = BotTest;

TEST_F(GirlPlayTest, FromTheFruitStagesNextButtonToTheCongratulation) {
    Bot bot(gameExecutable(), args({"--set", "Stage1State=1"}));
    ASSERT_TRUE(bot.running());
    ASSERT_TRUE(bot.waitForScene("MainScene"));
    bot.wait(1.0);
    ASSERT_TRUE(bot.tapNode("m_pStartItem"));
    ASSERT_TRUE(bot.waitForScene("MapScene", 1));
    ASSERT_TRUE(bot.tapNode("m_pStageItem2"));
    ASSERT_TRUE(bot.waitForScene("FruitScene", 1));
    ASSERT_TRUE(FruitPlayer(bot).fillTheBar()) << bot.snapshot()["state"].dump();
    bot.wait(2.5 + 1.0 + 1.0);  // fireworks, the panel's slide, the stars' pops
    ASSERT_TRUE(bot.tapNode("winNext"));
    ASSERT_TRUE(bot.waitForScene("LittleGirl", 1));
    EXPECT_EQ(bot.snapshot()["globals"]["m_nStageId"], 3);

    bot.wait(0.3);
    ASSERT_TRUE(bot.tapNode("m_pWelcomeClose"));
    ASSERT_TRUE(bot.snapshot()["globals"]["m_bTouchVisible"].get<bool>());
    GirlPlayer player(bot);
    player.shoe();
    player.stuckThings();
    player.tears();
    player.feathers();

    ASSERT_TRUE(bot.waitUntil(
        [](const json& s) {
            const json* next = Bot::node(s, "askNext");
            return next && (*next)["visible"].get<bool>();
        },
        6, 5, {"askNext"}))
        << bot.snapshot()["state"].dump();
    json s = bot.snapshot();
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(s["state"]["m_bGetStar" + std::to_string(k)], 1) << k;
    EXPECT_EQ((*bot.find("m_pLevelNumber"))["image"], "3.png");
    EXPECT_EQ(s["settings"]["Stage3State"], 1);
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";

    // On the disk: a new start has stage 3 done, and its map opens stage 4.
    Bot again(gameExecutable(), args());
    ASSERT_TRUE(again.waitForScene("MainScene"));
    EXPECT_EQ(again.snapshot()["globals"]["m_nStage3State"], 1);
    again.wait(1.0);
    ASSERT_TRUE(again.tapNode("m_pStartItem"));
    ASSERT_TRUE(again.waitForScene("MapScene", 1));
    EXPECT_EQ((*again.find("m_pStageItem4"))["image"], "guanka_4.png");
    EXPECT_EQ(again.quit(), 0);
}

}  // namespace
}  // namespace game::bot
