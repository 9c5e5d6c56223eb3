#pragma once
// A bee buzzing round its place: out to one side along a cubic curve and back along another, the
// side and the control points drawn at random. The title's bees and the bear's hive bees fly so.
#include "engine/core/Actions.h"

namespace game {

struct BeeFlight {
    engine::BezierConfig out;   // relative to the start, ending a to the left or right
    engine::BezierConfig back;  // relative, ending where the flight began
};

// Five fresh draws of the game's random source, in this order: the side, then the first and the
// second control point of the way out, then those of the way back. A first control point is b
// above or below; a second one is a corner (-a, b), (a, b), (a, -b) or (-a, -b).
BeeFlight drawBeeFlight(float a, float b);

}  // namespace game
