#pragma once
// What the bot's mini-game players share: tapping what a stage's player picks until the game
// ends, looking ahead to when a moving target will be wholly in sight, and the readers of the win
// panel's stars and the map's rating stars. Free of the test framework, so that the benchmark
// plays the same game.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/bot/Bot.h"

namespace game::bot {

// What a mini-game player does after a look: tap a point, or let frames pass before the next look.
struct Turn {
    std::optional<Point> tap;
    int frames = 3;
};

// A target as one look saw it.
struct Sighting {
    long frame = 0;
    std::string image;
    double x = 0, y = 0, w = 0, h = 0;
};

inline Sighting sighting(const nlohmann::json& look, const nlohmann::json& node) {
    const nlohmann::json& b = node["box"];
    return {look["frame"].get<long>(), node["image"].get<std::string>(),
            b[0].get<double>(),        b[1].get<double>(),
            b[2].get<double>(),        b[3].get<double>()};
}

// The square of side 2r about a sighting's centre: the part of a target that a player wants in
// sight before tapping its centre.
inline Sighting around(Sighting s, double r) {
    s.x += s.w / 2 - r;
    s.y += s.h / 2 - r;
    s.w = s.h = 2 * r;
    return s;
}

inline bool wholeInWindow(const Sighting& s, Point window) {
    return s.x >= 0 && s.y >= 0 && s.x + s.w <= window.x && s.y + s.h <= window.y;
}

// Frames until a target moving on as it did between two sightings lies wholly in the window;
// none when it is not coming into sight.
inline std::optional<double> framesIntoSight(const Sighting& before, const Sighting& now,
                                             Point window) {
    const double dt = double(now.frame - before.frame);
    if (dt <= 0 || now.image != before.image)
        return std::nullopt;
    double need = 0;
    // One edge: how far past the window it is and how fast it comes back.
    auto edge = [&](double outside, double towards) {
        if (outside <= 0)
            return true;
        if (towards <= 0)
            return false;
        need = std::max(need, outside / towards);
        return true;
    };
    const double vx = (now.x - before.x) / dt, vy = (now.y - before.y) / dt;
    if (edge(-now.x, vx) && edge(-now.y, vy) && edge(now.x + now.w - window.x, -vx) &&
        edge(now.y + now.h - window.y, -vy))
        return need;
    return std::nullopt;
}

// Follows one moving target from look to look and tells how long to let it move while what the
// player wants of it is not in sight: until it comes into sight at its present speed, but never
// longer than `longest` frames (a target that speeds up arrives sooner and must not have gone
// again), and a few frames while it is not yet seen coming.
class Watch {
  public:
    static constexpr int kShortest = 3;

    Watch(Point window, int longest) : window_(window), longest_(longest) {}

    // None while the sighting lies wholly in the window; else the frames to run before the next
    // look.
    std::optional<int> untilInSight(const Sighting& now) {
        const std::optional<Sighting> before = std::exchange(last_, now);
        if (wholeInWindow(now, window_))
            return std::nullopt;
        const std::optional<double> need =
            before ? framesIntoSight(*before, now, window_) : std::nullopt;
        return need ? std::clamp(int(std::ceil(*need)), kShortest, longest_) : kShortest;
    }
    int longest() const { return longest_; }
    // The target was caught or is gone: the next one is a new target.
    void lose() { last_.reset(); }

  private:
    Point window_;
    int longest_;
    std::optional<Sighting> last_;
};

// Plays a mini-game with `player` (names(): what it looks at; next(look): its turn) until the
// game is over, letting each catch fly home; tells whether it ended on a full bar of `full`.
template <class Player>
bool tapUntilGameOver(Bot& bot, Player& player, int full) {
    for (int round = 0; round < 3000; ++round) {
        const nlohmann::json s = bot.look(player.names());
        const nlohmann::json& state = s["state"];
        if (state["m_bGameOver"].get<bool>())
            return state["m_nOverType"] == 0 && state["m_nGameScore"] == full;
        const Turn turn = player.next(s);
        if (turn.tap) {
            bot.tap(*turn.tap);
            bot.frames(30);  // its flight into the bar
        } else {
            bot.frames(turn.frames);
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
