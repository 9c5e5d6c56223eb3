// A whole game of stage 4 by touch alone, through the headless script interface: from the map of a
// save with the first three stages done into the monkey stage, ten monkeys caught without touching
// the dynamite, the three-star panel, and the map after with stage 5 open.
#include "tests/game/bot/BotFixture.h"
#include "tests/game/bot/MiniGameResult.h"
#include "tests/game/bot/MonkeyPlayer.h"

namespace game::bot {
namespace {

using nlohmann::json;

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

    bot.wait(2.5 + 1.0 + 1.0);  // fireworks, the panel's slide, the stars' pops
    json s = bot.snapshot();
    EXPECT_EQ(litWinStars(s), 3);
    EXPECT_EQ(s["globals"]["m_nStage4State"], 3);
    EXPECT_EQ(s["settings"]["Stage4State"], 3);

    ASSERT_TRUE(bot.tapNode("winClose"));
    ASSERT_TRUE(bot.waitForScene("MapScene", 1));
    s = bot.snapshot();
    EXPECT_EQ(Bot::findIn(s["tree"], "m_pStageItem5")->at("image"), "guanka_5.png");
    EXPECT_EQ(Bot::findIn(s["tree"], "m_pArrow")->at("image"), "jiantou5.png");
    const std::vector<std::string> stars = mapRatingStars(s);
    ASSERT_EQ(stars.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(stars.begin() + 3, stars.end()),
              std::vector<std::string>(3, "xingxing_1.png"));
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";
}

}  // namespace
}  // namespace game::bot
