// A whole game of stage 2 by touch alone, through the headless script interface: from the rabbit's
// congratulation into the fruit stage, thirteen fruits caught without touching a bomb, the
// three-star panel, and the map after.
#include <optional>

#include "tests/game/bot/BotFixture.h"
#include "tests/game/bot/MiniGameResult.h"
#include "tests/game/bot/RabbitPlayer.h"

namespace game::bot {
namespace {

using nlohmann::json;

class FruitPlayer {
  public:
    explicit FruitPlayer(Bot& bot) : bot_(bot), window_(bot.window()) {}

    // Catches fruits until the game ends; tells whether it ended on a full bar.
    bool fillTheBar() {
        bot_.wait(4.6);  // the first fruit has come down to mid-height
        for (int round = 0; round < 3000; ++round) {
            const json s = bot_.snapshot();
            const json& state = s["state"];
            if (state["m_bGameOver"].get<bool>())
                return state["m_nOverType"] == 0 && state["m_nGameScore"] == 13;
            if (auto at = safeFruit(s["tree"])) {
                bot_.tap(*at);
                bot_.frames(30);  // its flight into the bar
            } else {
                bot_.frames(3);
            }
        }
        return false;
    }

  private:
    // The centre of the fruit while it falls wholly in sight, unless a bomb covers it.
    std::optional<Point> safeFruit(const json& tree) const {
        const json* fruit = Bot::findIn(tree, "m_pFruit");
        if (!fruit || (*fruit)["rotation"] != 0)
            return std::nullopt;
        const json& b = (*fruit)["box"];
        const double x = b[0], y = b[1], w = b[2], h = b[3];
        if (x < 0 || y < 0 || x + w > window_.x || y + h > window_.y)
            return std::nullopt;
        const Point at = Bot::centre(*fruit);
        for (const char* name : {"m_pBomb1", "m_pBomb2"}) {
            const json* bomb = Bot::findIn(tree, name);
            if (bomb && (*bomb)["visible"].get<bool>() && Bot::boxContains((*bomb)["box"], at))
                return std::nullopt;
        }
        return at;
    }

    Bot& bot_;
    Point window_;
};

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
            const auto next = Bot::findIn(s["tree"], "askNext");
            return next && (*next)["visible"].get<bool>();
        },
        12));
    bot.wait(1.0);  // the congratulation has slid into place
    ASSERT_TRUE(bot.tapNode("askNext"));
    ASSERT_TRUE(bot.waitForScene("FruitScene", 1));
    EXPECT_EQ(bot.snapshot()["globals"]["m_nStageId"], 2);

    FruitPlayer player(bot);
    ASSERT_TRUE(player.fillTheBar()) << bot.snapshot()["state"].dump();

    bot.wait(2.5 + 1.0 + 1.0);  // fireworks, the panel's slide, the stars' pops
    json s = bot.snapshot();
    EXPECT_EQ(litWinStars(s), 3);
    EXPECT_EQ(s["globals"]["m_nStage2State"], 3);
    EXPECT_EQ(s["settings"]["Stage2State"], 3);

    ASSERT_TRUE(bot.tapNode("winClose"));
    ASSERT_TRUE(bot.waitForScene("MapScene", 1));
    s = bot.snapshot();
    EXPECT_EQ(Bot::findIn(s["tree"], "m_pStageItem3")->at("image"), "guanka_3.png");
    EXPECT_EQ(Bot::findIn(s["tree"], "m_pArrow")->at("image"), "jiantou3.png");
    const std::vector<std::string> stars = mapRatingStars(s);
    ASSERT_EQ(stars.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(stars.begin(), stars.begin() + 3),
              std::vector<std::string>(3, "xingxing_1.png"));
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";
}

}  // namespace
}  // namespace game::bot
