#pragma once
// Stage 4 played by touch through the bot: it reads the swing from a look at its nodes and taps the
// monkey it sees, never the dynamite.
#include <optional>

#include "tests/game/bot/MiniGamePlay.h"

namespace game::bot {

class MonkeyPlayer {
  public:
    explicit MonkeyPlayer(Bot& bot) : bot_(bot), window_(bot.window()) {}

    // Catches monkeys from the running monkey stage until the game ends; tells whether it ended
    // on a full bar.
    bool fillTheBar() {
        return tapUntilGameOver(bot_, 10, {"m_pSwing", "m_pMonkey", "m_pMapItem", "m_pSpreadItem"},
                                [this](const nlohmann::json& look) { return monkeyInSight(look); });
    }

    // The centre of the drawn monkey while the swing carries one wholly in sight and clear of the
    // menu bar's buttons.
    std::optional<Point> monkeyInSight(const nlohmann::json& look) const {
        const nlohmann::json* swing = Bot::node(look, "m_pSwing");
        const nlohmann::json* load = Bot::node(look, "m_pMonkey");
        if (!swing || !load || !(*swing)["visible"].get<bool>() || (*load)["image"] == "zhayao.png")
            return std::nullopt;
        const nlohmann::json& b = (*load)["box"];
        const double x = b[0], y = b[1], w = b[2], h = b[3];
        if (x < 0 || y < 0 || x + w > window_.x || y + h > window_.y)
            return std::nullopt;
        const Point at = Bot::centre(*load);
        for (const char* button : {"m_pMapItem", "m_pSpreadItem"}) {
            const nlohmann::json* item = Bot::node(look, button);
            if (item && Bot::boxContains((*item)["box"], at))
                return std::nullopt;
        }
        return at;
    }

  private:
    Bot& bot_;
    Point window_;
};

}  // namespace game::bot
