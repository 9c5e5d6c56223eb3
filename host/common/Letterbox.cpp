/*
 * Fits the game's picture into a window with one scale for both axes, then maps points either way
 * with that scale and the bar offsets, flipping y because the two sides count it from opposite
 * edges.
 */
#include "host/common/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace host {

Letterbox fitPicture(engine::Size game, float windowWidth, float windowHeight) {
    Letterbox box;
    if (game.width <= 0 || game.height <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return box;
    // The tighter axis decides: a 600x800 game in a 1600x900 window gets 1.125, so 675x900 with
    // bars of 462.5 left and right.
    box.scale = std::min(windowWidth / game.width, windowHeight / game.height);
    box.width = game.width * box.scale;
    box.height = game.height * box.scale;
    box.left = (windowWidth - box.width) / 2;
    box.top = (windowHeight - box.height) / 2;
    return box;
}

engine::Size fitWindow(engine::Size game, engine::Size usable) {
    if (game.width <= 0 || game.height <= 0 || usable.width <= 0 || usable.height <= 0)
        return game;
    // The 1 keeps a large display from enlarging the window.
    const float scale = std::min({1.f, usable.width / game.width, usable.height / game.height});
    return {std::floor(game.width * scale), std::floor(game.height * scale)};
}

engine::Vec2 toGamePoint(const Letterbox& box, engine::Size game, float x, float y) {
    float gx = std::clamp((x - box.left) / box.scale, 0.f, game.width);
    float gy = std::clamp((y - box.top) / box.scale, 0.f, game.height);
    return {gx, game.height - gy};
}

engine::Vec2 toWindowPoint(const Letterbox& box, engine::Size game, engine::Vec2 point) {
    return {box.left + point.x * box.scale, box.top + (game.height - point.y) * box.scale};
}

}  // namespace host
