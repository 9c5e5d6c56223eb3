// A whole game of stage 2 by touch alone, through the headless script interface: from the rabbit's
// congratulation into the fruit stage, thirteen fruits caught without touching a bomb, the
// three-star panel, and the map after.
#include <optional>

#include "tests/game/bot/BotFixture.h"
#include "tests/game/bot/MiniGamePlay.h"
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
        return tapUntilGameOver(bot_, 13, [this](const json& tree) { return safeFruit(tree); });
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

    expectThreeStarWinThenMap(bot, 2);
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";
}

}  // namespace
}  // namespace game::bot
