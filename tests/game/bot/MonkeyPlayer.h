#pragma once
// Stage 4 played by touch through the bot: it reads the swing from a look at its nodes and taps the
// monkey it sees as soon as it can reach it, never the dynamite; a load still swinging in is left
// to come most of the way.
#include <optional>
#include <string>
#include <vector>

#include "tests/game/bot/MiniGamePlay.h"

namespace game::bot {

class MonkeyPlayer {
  public:
    explicit MonkeyPlayer(Bot& bot) : bot_(bot), window_(bot.window()) {}

    // Catches monkeys from the running monkey stage until the game ends; tells whether it ended
    // on a full bar.
    bool fillTheBar() { return tapUntilGameOver(bot_, *this, 10); }

    const std::vector<std::string>& names() const {
        static const std::vector<std::string> looked = {"m_pSwing", "m_pMonkey", "m_pMapItem",
                                                        "m_pSpreadItem"};
        return looked;
    }

    // The centre of the drawn monkey once it lies `kReach` points inside the window, clear of the
    // menu bar's buttons: the tap hits a box of the load's size about it, however much of the
    // load is still off the edge. Else how long to let it swing.
    Turn next(const nlohmann::json& look) {
        const nlohmann::json* swing = Bot::node(look, "m_pSwing");
        const nlohmann::json* load = Bot::node(look, "m_pMonkey");
        if (!swing || !load || !(*swing)["visible"].get<bool>()) {
            watch_.lose();
            return {};
        }
        // Dynamite swings on to the end of its sweep before the next load comes.
        if ((*load)["image"] == "zhayao.png") {
            watch_.lose();
            return {std::nullopt, watch_.longest()};
        }
        if (std::optional<int> wait = watch_.untilInSight(around(sighting(look, *load), kReach)))
            return {std::nullopt, *wait};
        const Point at = Bot::centre(*load);
        for (const char* button : {"m_pMapItem", "m_pSpreadItem"}) {
            const nlohmann::json* item = Bot::node(look, button);
            if (item && Bot::boxContains((*item)["box"], at))
                return {};
        }
        watch_.lose();
        return {at};
    }

  private:
    static constexpr double kReach = 40;

    Bot& bot_;
    Point window_;
    // A load speeds up as it swings in: looked at again within a quarter of a second.
    Watch watch_{window_, 15};
};

}  // namespace game::bot
