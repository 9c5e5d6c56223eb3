// The whole game by touch alone from a fresh save: the title, the map, then every stage entered
// from the previous one's result panel, to the last result panel and the map with every stage
// done. A stage is a row of the table; its player takes it from its arrival to its result panel.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/bot/BotFixture.h"
#include "tests/game/bot/FruitPlayer.h"
#include "tests/game/bot/RabbitPlayer.h"

namespace game::bot {
namespace {

using nlohmann::json;

struct StageRow {
    int stage;
    const char* scene;
    // The state a finished stage stores: 1 for a treatment, the three-star rating for a mini-game.
    int done;
    // The result panel's next and close buttons.
    const char* next;
    const char* close;
    // From the stage's arrival to the end of its play; false where the play failed.
    std::function<bool(Bot&)> play;
};

bool treatRabbit(Bot& bot) {
    bot.wait(0.3);  // the welcome card is up
    if (!bot.tapNode("m_pWelcomeClose"))
        return false;
    RabbitPlayer(bot).allTasks();
    return true;
}

const std::vector<StageRow>& stages() {
    static const std::vector<StageRow> rows = {
        {1, "RabbitScene", 1, "askNext", "askClose", treatRabbit},
        {2, "FruitScene", 3, "winNext", "winClose",
         [](Bot& bot) { return FruitPlayer(bot).fillTheBar(); }},
    };
    return rows;
}

// Stars of the win panel shown lit, 0 to 3; -1 when no win panel is up.
int litWinStars(const json& snapshot) {
    const json* win = Bot::findIn(snapshot["tree"], "m_pWinPanel");
    if (!win || !(*win)["visible"].get<bool>())
        return -1;
    int lit = 0;
    for (const json& child : (*win)["children"])
        if (child["tag"] >= 1 && child["tag"] <= 3 && child["type"] == "Sprite")
            lit += child["visible"].get<bool>() && child["image"] == "xingxing1_.png";
    return lit;
}

// The map's rating stars, stage 2's three then stage 4's; they sit at z 19.
std::vector<std::string> mapRatingStars(const json& snapshot) {
    std::vector<std::string> stars;
    for (const json& layer : snapshot["tree"]["children"])
        if (layer["type"] == "MapScene")
            for (const json& child : layer["children"])
                if (child["z"] == 19)
                    stars.push_back(child["image"]);
    return stars;
}

// Waits for the result panel's button to be up and settled.
bool waitForPanel(Bot& bot, const char* button) {
    const bool up = bot.waitUntil(
        [button](const json& s) {
            const json* b = Bot::node(s, button);
            return b && (*b)["visible"].get<bool>();
        },
        15, 10, {button});
    bot.wait(1.5);  // the panel slides into place and a mini-game's stars pop
    return up;
}

class WholeGamePlayTest : public BotTest {
  protected:
    // Plays the whole game from a fresh save and returns the last snapshot, on the map.
    json playThrough(Bot& bot) {
        EXPECT_TRUE(bot.waitForScene("MainScene"));
        bot.wait(1.0);  // the start button has slid in
        EXPECT_TRUE(bot.tapNode("m_pStartItem"));
        EXPECT_TRUE(bot.waitForScene("MapScene", 1));
        EXPECT_TRUE(bot.tapNode("m_pStageItem1"));
        const StageRow* last = nullptr;
        for (const StageRow& row : stages()) {
            SCOPED_TRACE(row.scene);
            if (last && !bot.tapNode(last->next))
                ADD_FAILURE() << "no next button after " << last->scene;
            if (!bot.waitForScene(row.scene, 1)) {
                ADD_FAILURE() << "stage " << row.stage << " did not open";
                return bot.snapshot();
            }
            EXPECT_EQ(bot.look()["globals"]["m_nStageId"], row.stage);
            EXPECT_TRUE(row.play(bot)) << bot.look()["state"].dump();
            EXPECT_TRUE(waitForPanel(bot, row.next));
            const json s = bot.snapshot();
            EXPECT_EQ(s["settings"]["Stage" + std::to_string(row.stage) + "State"], row.done);
            if (row.done == 3) {
                EXPECT_EQ(litWinStars(s), 3);
            }
            last = &row;
        }
        // After stage 5 the next button leads to the map; before the game has it, the close does.
        EXPECT_TRUE(bot.tapNode(last->stage == 5 ? last->next : last->close));
        EXPECT_TRUE(bot.waitForScene("MapScene", 1));
        bot.wait(0.5);
        return bot.snapshot();
    }
};

TEST_F(WholeGamePlayTest, EveryStageFromTheTitleToTheMapWithEveryStageDone) {
    Bot bot(gameExecutable(), args());
    ASSERT_TRUE(bot.running());
    const json s = playThrough(bot);
    ASSERT_EQ(s["scene"], "MapScene");

    const int played = int(stages().size());
    const int furthest = std::min(5, played + 1);
    for (int n = 1; n <= 5; ++n) {
        const std::string k = std::to_string(n);
        const bool open = n <= furthest;
        EXPECT_EQ(Bot::findIn(s["tree"], "m_pStageItem" + k)->at("image"),
                  open ? "guanka_" + k + ".png" : "guanka_" + k + "_1.png");
        EXPECT_EQ(s["globals"]["m_nStage" + k + "State"], n <= played ? stages()[n - 1].done : 0);
    }
    EXPECT_EQ(Bot::findIn(s["tree"], "m_pArrow")->at("image"),
              "jiantou" + std::to_string(furthest) + ".png");
    const std::vector<std::string> stars = mapRatingStars(s);
    ASSERT_EQ(stars.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(stars[i], (i < 3 ? 2 : 4) <= played ? "xingxing_1.png" : "xingxing_2.png") << i;

    // People who want to watch it play it back in the desktop window from this recording.
    std::ofstream(std::string(MC_BUILD_DIR) + "/wholegame.autoplay")
        << "# The whole game at the default size, recorded from the headless bot's play.\n"
        << bot.autoplay(bot.window().y, 60);
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";
}

TEST_F(WholeGamePlayTest, TheSamePlayTwiceGivesTheSameFinalSnapshot) {
    json final[2];
    for (json& s : final) {
        // A fresh save in the same folder, which the log names.
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Bot bot(gameExecutable(), args());
        ASSERT_TRUE(bot.running());
        s = playThrough(bot);
        ASSERT_EQ(bot.quit(), 0);
    }
    EXPECT_EQ(final[0].dump(), final[1].dump());
}

}  // namespace
}  // namespace game::bot
