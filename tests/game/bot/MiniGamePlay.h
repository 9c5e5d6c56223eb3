#pragma once
// What the bot's mini-game players share: tapping what a stage's player picks until the game
// ends, and the readers of the win panel's stars and the map's rating stars. Free of the test
// framework, so that the benchmark plays the same game.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/bot/Bot.h"

namespace game::bot {

// Taps the point `pick` finds in each look at the named nodes, letting each catch fly home,
// until the game is over; tells whether it ended on a full bar of `full`.
inline bool tapUntilGameOver(
    Bot& bot, int full, const std::vector<std::string>& names,
    const std::function<std::optional<Point>(const nlohmann::json& look)>& pick) {
    for (int round = 0; round < 3000; ++round) {
        const nlohmann::json s = bot.look(names);
        const nlohmann::json& state = s["state"];
        if (state["m_bGameOver"].get<bool>())
            return state["m_nOverType"] == 0 && state["m_nGameScore"] == full;
        if (auto at = pick(s)) {
            bot.tap(*at);
            bot.frames(30);  // its flight into the bar
        } else {
            bot.frames(3);
        }
    }
    return false;
}

// Stars of the win panel shown lit, 0 to 3; -1 when no win panel is up.
inline int litWinStars(const nlohmann::json& snapshot) {
    const nlohmann::json* win = Bot::findIn(snapshot["tree"], "m_pWinPanel");
    if (!win || !(*win)["visible"].get<bool>())
        return -1;
    int lit = 0;
    for (const nlohmann::json& child : (*win)["children"])
        if (child["tag"] >= 1 && child["tag"] <= 3 && child["type"] == "Sprite")
            lit += child["visible"].get<bool>() && child["image"] == "xingxing1_.png";
    return lit;
}

// The map's rating stars, stage 2's three then stage 4's; they sit at z 19.
inline std::vector<std::string> mapRatingStars(const nlohmann::json& snapshot) {
    std::vector<std::string> stars;
    for (const nlohmann::json& layer : snapshot["tree"]["children"])
        if (layer["type"] == "MapScene")
            for (const nlohmann::json& child : layer["children"])
                if (child["z"] == 19)
                    stars.push_back(child["image"]);
    return stars;
}

}  // namespace game::bot
