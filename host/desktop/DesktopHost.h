#pragma once
// `meadow-clinic`: the game in an SDL2 window with an OpenGL ES 2 context, the left mouse button
// as the finger, Escape and Backspace as the device back key, real sound through SDL_mixer.
#include "host/common/GameHooks.h"
#include "host/common/Options.h"

namespace host {

// Runs until the window closes, the player leaves through the exit message, or options.frames
// frames have run. The exit status: 0, 1 when no window or context could be made, 2 on a bad
// autoplay file.
int runDesktop(const Options& options, const GameHooks& hooks);

}  // namespace host
