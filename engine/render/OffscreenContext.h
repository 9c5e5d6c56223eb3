#pragma once
// An OpenGL ES 2 context with no window, for headless runs and tests: EGL on Mesa's surfaceless
// platform (software rendering, so shots are the same on every machine), drawing into a pbuffer of
// the window's pixel size. If EGL cannot give one, ok() is false, one line says why, and every
// screenshot is refused.
#include "engine/core/Texture.h"

namespace engine {

class OffscreenContext {
  public:
    OffscreenContext(int pixelW, int pixelH);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Makes this context current on the calling thread.
    bool makeCurrent();
    // Lets go of the context on the calling thread, so that another thread can make it current.
    void release();
    // A new drawing surface of another size; GL objects survive.
    bool resize(int pixelW, int pixelH);
    // Throws the context away and makes a new one, as a device does when the surface is recreated:
    // every GL object made so far is gone.
    bool recreate();

    // The drawn frame, rows from the top; empty (and one log line) when there is no context.
    Image readPixels();
    // The end of a frame, as a swap is on a window: the frame's commands go to the driver now,
    // so that a driver that batches them does not queue frame after frame.
    void endFrame();

  private:
    bool createContext();
    bool createSurface();
    void destroy();

    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    int width_, height_;
};

}  // namespace engine
