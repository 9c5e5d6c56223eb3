#pragma once
// The window's icon: the rabbit's face cut from the game's first patient card.
#include <SDL.h>

#include "host/common/GameSession.h"

namespace host {

// Leaves the system's icon (and says so in the log) when the picture cannot be had.
void setWindowIcon(SDL_Window* window, const GameSession& session);

}  // namespace host
