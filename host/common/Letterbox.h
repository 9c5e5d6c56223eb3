#pragma once
// The game's picture in a window (or a phone's surface) of any shape: as large as fits at the
// game's own aspect, centred, with black bars on the two sides that are left over. The same
// transform maps the mouse back into game points, so a click lands on what is drawn under it.
#include "engine/core/Types.h"

namespace host {

struct Letterbox {
    float scale = 1;          // window units per game point
    float left = 0, top = 0;  // the picture's corner in window units, from the top-left
    float width = 0, height = 0;
};

Letterbox fitPicture(engine::Size game, float windowWidth, float windowHeight);

// The window to open for a game of `game` points on a display area of `usable`: the game's own
// size, or the largest of its shape inside the area where it is smaller (whole units).
engine::Size fitWindow(engine::Size game, engine::Size usable);

// A point in window units from the top-left (as SDL reports the mouse) to game points from the
// bottom-left; points over the bars land on the picture's nearest edge.
engine::Vec2 toGamePoint(const Letterbox& box, engine::Size game, float x, float y);
// The way back: a game point to window units from the top-left.
engine::Vec2 toWindowPoint(const Letterbox& box, engine::Size game, engine::Vec2 point);

}  // namespace host
