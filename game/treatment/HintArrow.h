#pragma once
// The hint arrow that points a held tool at its ailment: where it may stand, which way it leans
// and how it blinks.
#include "engine/core/Sprite.h"

namespace game {

// Leans the arrow by `degrees` as the stage asks; `mirrored` (the shelf on the right) turns it
// over about the upright as well, so that it leans the other way: a left-handed child's arrow
// is the right-handed one in a mirror. The arrow keeps its size.
void tiltArrow(engine::Sprite& arrow, float degrees, bool mirrored);

// Where the arrow stands for the stage's point `wanted` (a point on the background), at its full
// size `scale` and leaning as it does. Turned over, it moves across so that its tip falls where
// the unturned arrow's tip would: it still points at the same ailment. Then it is moved in just
// enough to lie wholly inside the window: on a narrow phone an ailment near the picture's edge
// would leave its arrow outside.
engine::Vec2 arrowInside(engine::Sprite& arrow, engine::Vec2 wanted, float scale);

// The arrow's tip in its parent's points, at its full size `scale`, where it stands and leans.
engine::Vec2 arrowTip(engine::Sprite& arrow, float scale);

// The blink, for ever: it fades for 1 s and comes back for 1 s, and breathes flatter and back
// in each of them. At its faintest it is still half opaque and at full size, so that a child who
// looks at that moment still sees it. A turned-over arrow stays turned over.
void runArrowBlink(engine::Sprite& arrow, float scale);

}  // namespace game
