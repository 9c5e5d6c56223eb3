#pragma once
// `meadow-clinic`: the game in an SDL2 window with an OpenGL ES 2 context, the left mouse button
// as the finger, Escape and Backspace as the device back key, real sound through SDL_mixer.
#include <functional>

#include "host/common/GameHooks.h"
#include "host/common/Options.h"

namespace host {

// Who calls the frames: a desktop loop that keeps to the game's frame rate, or a browser page
// that calls one per animation frame and has no use for an exit question.
struct FrameLoop {
    // Calls frame() until it returns false. The browser's never returns.
    std::function<void(const std::function<bool()>& frame)> run;
    bool exitMessage = true;
};

// Fast forward (--fast) runs the frames without waiting for the frame rate.
FrameLoop desktopLoop(bool fast = false);

// Runs until the window closes, the player leaves through the exit message, or options.frames
// frames have run. The exit status: 0, 1 when no window or context could be made, 2 on a bad
// autoplay file.
int runDesktop(const Options& options, const GameHooks& hooks, const FrameLoop& loop);
// The same in the desktop's own loop.
inline int runDesktop(const Options& options, const GameHooks& hooks) {
    return runDesktop(options, hooks, desktopLoop(options.fast));
}

}  // namespace host
