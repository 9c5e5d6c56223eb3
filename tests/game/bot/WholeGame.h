#pragma once
// The whole game by touch alone from a fresh save: the title, the map, then every stage entered
// from the previous one's result panel, to the last result panel and the map. A stage is a row of
// the table; its player takes it from its arrival to the end of its play. Free of the test
// framework, so that the benchmark plays the same game.
#include <functional>
#include <string>
#include <vector>

#include "tests/game/bot/BearPlayer.h"
#include "tests/game/bot/FruitPlayer.h"
#include "tests/game/bot/GirlPlayer.h"
#include "tests/game/bot/MonkeyPlayer.h"
#include "tests/game/bot/RabbitPlayer.h"

namespace game::bot {

struct StageRow {
    int stage;
    const char* scene;
    // The state a finished stage stores: 1 for a treatment, the three-star rating for a mini-game.
    int done;
    // The result panel's next button.
    const char* next;
    // From the stage's arrival to the end of its play; false where the play failed.
    std::function<bool(Bot&)> play;
};

// A treatment stage: the welcome card put away, then every task.
template <class Player>
bool treat(Bot& bot, void (*tasks)(Player&)) {
    bot.wait(0.3);  // the welcome card is up
    if (!bot.tapNode("m_pWelcomeClose"))
        return false;
    Player player(bot);
    tasks(player);
    return true;
}

// Waits for the result panel's button to be up and settled, looking twice a second: the panel
// comes seconds after the last task, and the bot waits for it to settle anyway.
inline bool waitForPanel(Bot& bot, const char* button) {
    const bool up = bot.waitUntil(
        [button](const nlohmann::json& s) {
            const nlohmann::json* b = Bot::node(s, button);
            return b && (*b)["visible"].get<bool>();
        },
        15, 30, {button});
    // The panel slides into place and a mini-game's stars pop one after another: settled about
    // 2.2 s after the panel's first frame.
    bot.wait(2.25);
    return up;
}

// Plays the running mini-game to a full bar, as a child after three stars would: a lost game is
// played again from its loss panel (a new game's draws differ, and some leave too little time for
// a full bar), at most `tries` games.
template <class Player>
bool playForThreeStars(Bot& bot, int tries = 3) {
    for (int game = 1;; ++game) {
        if (Player(bot).fillTheBar())
            return true;
        if (game == tries || !waitForPanel(bot, "failReplay") || !bot.tapNode("failReplay"))
            return false;
        const bool fresh = bot.waitUntil(
            [](const nlohmann::json& s) { return !s["state"].value("m_bGameOver", true); }, 2);
        if (!fresh)
            return false;
        bot.wait(0.5);  // the scene has come in
    }
}

// Every stage of the game, in map order.
inline const std::vector<StageRow>& stages() {
    static const std::vector<StageRow> rows = {
        {1, "RabbitScene", 1, "askNext",
         [](Bot& bot) { return treat<RabbitPlayer>(bot, [](RabbitPlayer& p) { p.allTasks(); }); }},
        {2, "FruitScene", 3, "winNext",
         [](Bot& bot) { return playForThreeStars<FruitPlayer>(bot); }},
        {3, "LittleGirl", 1, "askNext",
         [](Bot& bot) {
             return treat<GirlPlayer>(bot, [](GirlPlayer& p) {
                 p.shoe();
                 p.stuckThings();
                 p.tears();
                 p.feathers();
             });
         }},
        {4, "MonkeyScene", 3, "winNext",
         [](Bot& bot) { return playForThreeStars<MonkeyPlayer>(bot); }},
        {5, "Bear", 1, "askNext",
         [](Bot& bot) { return treat<BearPlayer>(bot, [](BearPlayer& p) { p.allTasks(); }); }},
    };
    return rows;
}

// Plays from the game's start to the map after the last stage. `atPanel` sees each stage's
// result panel in a snapshot. Returns what went wrong, or nothing.
inline std::string playThrough(
    Bot& bot, const std::function<void(const StageRow&, const nlohmann::json&)>& atPanel = {}) {
    if (!bot.waitForScene("MainScene"))
        return "no title";
    bot.wait(1.0);  // the start button has slid in
    bot.mark("01-title");
    if (!bot.tapNode("m_pStartItem") || !bot.waitForScene("MapScene", 1))
        return "no way from the title to the map";
    bot.mark("02-map");
    if (!bot.tapNode("m_pStageItem1"))
        return "no way from the map into stage 1";
    const StageRow* last = nullptr;
    for (const StageRow& row : stages()) {
        const std::string stage = "stage " + std::to_string(row.stage) + ": ";
        if (last && !bot.tapNode(last->next))
            return stage + "no next button on the previous result panel";
        if (!bot.waitForScene(row.scene, 1))
            return stage + "did not open";
        if (bot.look()["globals"]["m_nStageId"] != row.stage)
            return stage + "m_nStageId is not its number";
        const std::string shot = "stage" + std::to_string(row.stage) + "-";
        bot.wait(0.5);  // the scene has come in
        bot.mark(shot + "start");
        if (!row.play(bot))
            return stage + "the play failed, " + bot.look()["state"].dump();
        if (!waitForPanel(bot, row.next))
            return stage + "no result panel";
        bot.mark(shot + "result");
        if (atPanel)
            atPanel(row, bot.snapshot());
        last = &row;
    }
    if (!bot.tapNode(last->next) || !bot.waitForScene("MapScene", 1))
        return "no way from the last result panel to the map";
    bot.wait(0.5);
    bot.mark("99-map-all-done");
    return {};
}

}  // namespace game::bot
