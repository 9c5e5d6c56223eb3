#pragma once
// The hint arrow that points a held tool at its ailment: where it may stand and how it blinks.
#include "engine/core/Sprite.h"

namespace game {

// `wanted` (a point on the background), moved in just enough for the whole arrow, at its full
// size `scale` and turned as it is, to lie inside the window: on a narrow phone an ailment near
// the picture's edge would leave its arrow outside.
engine::Vec2 arrowInside(engine::Sprite& arrow, engine::Vec2 wanted, float scale);

// The blink, for ever: it fades for 1 s and comes back for 1 s, and breathes flatter and back
// in each of them. At its faintest it is still half opaque and at full size, so that a child who
// looks at that moment still sees it.
void runArrowBlink(engine::Sprite& arrow, float scale);

}  // namespace game
