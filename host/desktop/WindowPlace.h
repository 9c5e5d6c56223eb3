#pragma once
// Where the desktop window opens: on the display the player is at (the one under the pointer,
// else the first), at the game's size or the largest of its shape inside that display's usable
// area (without panels and docks), centred in that area. Plain numbers in and out, so the choice
// is tested without a display; the host asks SDL for them.
#include <optional>
#include <vector>

#include "engine/core/Types.h"

namespace host {

struct WindowPlace {
    int display = 0;
    engine::Size size;
    int x = 0, y = 0;     // the window's corner in desktop units
    bool fitted = false;  // smaller than the game's size, for the display's sake
    engine::Rect usable;  // the area it was fitted to
};

// The display holding `pointer` among displays of these `bounds`, or 0 where none does.
int displayUnder(const std::vector<engine::Rect>& bounds, std::optional<engine::Vec2> pointer);

// The window for a game of `game` points on a display whose usable area is `usable`; an empty
// area leaves the game's size, placed at the area's corner.
WindowPlace placeOn(engine::Size game, int display, const engine::Rect& usable);

}  // namespace host
