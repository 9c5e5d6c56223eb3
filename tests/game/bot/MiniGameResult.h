#pragma once
// What the bot reads after a mini-game: the stars lit on the win panel and the rating stars under
// the mini-games on the map.
#include <string>
#include <vector>

#include "tests/game/bot/Bot.h"

namespace game::bot {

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
