#pragma once
// Where to hold a treatment tool's dragged copy so that its working end lies on a target: the
// copy is drawn at u = W/1536, and its working end sits at a fixed fraction of its drawn size
// from the finger. Each copy's size is read from the game once.
#include <map>
#include <string>

#include "tests/game/bot/Bot.h"

namespace game::bot {

// The working end of a copy, in fractions of its drawn size from its centre.
struct Tip {
    double x, y;
};

class ToolCopies {
  public:
    explicit ToolCopies(Bot& bot) : bot_(bot), u_(bot.window().x / 1536) {}

    Point fingerFor(const std::string& copy, Tip tip, Point target) {
        const Point size = sizeOf(copy);
        return {target.x - size.x * u_ * tip.x, target.y - size.y * u_ * tip.y};
    }

  private:
    Point sizeOf(const std::string& copy) {
        auto known = sizes_.find(copy);
        if (known == sizes_.end()) {
            const nlohmann::json node = *bot_.find(copy);
            known = sizes_
                        .emplace(copy, Point{node["size"][0].get<double>(),
                                             node["size"][1].get<double>()})
                        .first;
        }
        return known->second;
    }

    Bot& bot_;
    double u_;
    std::map<std::string, Point> sizes_;
};

}  // namespace game::bot
