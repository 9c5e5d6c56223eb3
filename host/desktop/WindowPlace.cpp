/*
 * Picks a display from the pointer's position, then fits and centres the window in that display's
 * usable area.
 */
#include "host/desktop/WindowPlace.h"

#include <algorithm>
#include <cmath>

#include "host/common/Letterbox.h"

namespace host {

int displayUnder(const std::vector<engine::Rect>& bounds, std::optional<engine::Vec2> pointer) {
    if (!pointer)
        return 0;
    for (size_t i = 0; i < bounds.size(); ++i) {
        const engine::Rect& b = bounds[i];
        // Half-open, so a pointer on the seam between two displays belongs to one of them.
        if (pointer->x >= b.minX() && pointer->x < b.maxX() && pointer->y >= b.minY() &&
            pointer->y < b.maxY())
            return int(i);
    }
    return 0;
}

WindowPlace placeOn(engine::Size game, int display, const engine::Rect& usable) {
    WindowPlace place;
    place.display = display;
    place.usable = usable;
    place.size = fitWindow(game, usable.size);
    place.fitted = place.size.width != game.width || place.size.height != game.height;
    // Clamped so that a window larger than the area starts at its corner, not before it.
    const float spareX = std::max(0.f, usable.size.width - place.size.width);
    const float spareY = std::max(0.f, usable.size.height - place.size.height);
    // An area starting at 100 and 1920 wide puts a 400-wide window at 100 + 1520 / 2 = 860. Floor
    // also rounds down left of the origin, where a bare cast would round up.
    place.x = int(std::floor(usable.minX() + spareX / 2));
    place.y = int(std::floor(usable.minY() + spareY / 2));
    return place;
}

}  // namespace host
