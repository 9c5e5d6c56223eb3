#pragma once
#include "engine/core/Types.h"

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 location;          // window points, origin bottom-left
    Vec2 previousLocation;  // where the last event of this touch was
    Vec2 startLocation;     // where it began
};

}  // namespace engine
