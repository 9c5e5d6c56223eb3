/*
 * Sets up an OpenGL ES 2 context with a pbuffer surface, for drawing without a window and reading
 * the result back as an image. Display, configuration, context and surface are acquired in that
 * order; a step that fails logs a line and leaves the object without a usable context, after which
 * makeCurrent() returns false and readPixels() an empty image. Instances share one counted
 * display, and each gives up its context and surface before its hold on that display.
 */
#include "engine/render/OffscreenContext.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <dlfcn.h>
#include <link.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// One EGL display for the process, initialised while any offscreen context lives. Terminating
// it under a second live context would pull that one's resources away.
struct SharedDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    int users = 0;
};
SharedDisplay gDisplay;

// Each successful call adds one user and needs one closeDisplay() in return; a failed call adds
// none. The last argument of setenv, 0, keeps a value the environment already has.
EGLDisplay openDisplay() {
    if (gDisplay.users > 0) {
        ++gDisplay.users;
        return gDisplay.display;
    }
    // Software rendering keeps shots identical from one machine to the next.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    EGLDisplay d = EGL_NO_DISPLAY;
    // Asking without a display returns the client extensions, or null where EGL does not support
    // that query.
    const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (ext && std::strstr(ext, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    EGLint major = 0, minor = 0;
    // A surfaceless display that is missing or will not initialise leads to the default one; only
    // when that fails too are screenshots given up.
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
        d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            log("OffscreenContext: no EGL display (error 0x%x), screenshots are off",
                eglGetError());
            return EGL_NO_DISPLAY;
        }
    }
    gDisplay = {d, 1};
    return d;
}

void closeDisplay() {
    // With two users the count falls to 1 and the display stays; the second close brings it to 0
    // and terminates it. The first test keeps the count from going below 0.
    if (gDisplay.users == 0 || --gDisplay.users > 0)
        return;
    eglTerminate(gDisplay.display);
    eglReleaseThread();
    gDisplay.display = EGL_NO_DISPLAY;
}

// Mesa unloads its driver (and what the driver loaded) when the display goes or the process
// ends, and the leak checker then finds the driver's own leftovers with no module to blame.
// Keeping every library loaded so far (the driver loads more as it compiles shaders) for the rest
// of the process keeps them reachable. Called before any context or display goes.
void pinLoadedLibraries() {
    // RTLD_NOLOAD matches only libraries already in the process, and RTLD_NODELETE marks them to
    // stay. The handles are not closed, as the pin is meant to last. Entries with an empty name,
    // such as the main program, are skipped.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // A failure (the vDSO has no file) leaves a message that must be collected, or it
            // leaks.
            if (info->dlpi_name && *info->dlpi_name &&
                !dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
                dlerror();
            // Zero carries on to the next library; any other value would end the walk.
            return 0;
        },
        nullptr);
}

}  // namespace

OffscreenContext::OffscreenContext(int pixelW, int pixelH) : width_(pixelW), height_(pixelH) {
    display_ = openDisplay();
    // display_ stays EGL_NO_DISPLAY here, so the destructor does not close a display that was
    // never opened. The later returns keep it set, and the destructor then gives back their use of
    // it.
    if (display_ == EGL_NO_DISPLAY)
        return;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        log("OffscreenContext: EGL has no OpenGL ES, screenshots are off");
        return;
    }
    const EGLint attribs[] = {EGL_SURFACE_TYPE,
                              EGL_PBUFFER_BIT,
                              EGL_RENDERABLE_TYPE,
                              EGL_OPENGL_ES2_BIT,
                              EGL_RED_SIZE,
                              8,
                              EGL_GREEN_SIZE,
                              8,
                              EGL_BLUE_SIZE,
                              8,
                              EGL_ALPHA_SIZE,
                              8,
                              EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match at all, so the count is checked as well.
    if (!eglChooseConfig(display_, attribs, &config, 1, &count) || count < 1) {
        log("OffscreenContext: no RGBA8 pbuffer configuration for OpenGL ES 2, screenshots are "
            "off");
        return;
    }
    // Kept for recreate(), which builds its context from the same configuration.
    config_ = config;
    // A context without a surface cannot be used here, so a failed surface takes the context down
    // with it.
    if (createContext() && !createSurface())
        destroy();
}

OffscreenContext::~OffscreenContext() {
    // The context and surface have to go while the display is still initialised, so this comes
    // before closeDisplay().
    destroy();
    if (display_ != EGL_NO_DISPLAY)
        closeDisplay();
}

bool OffscreenContext::createContext() {
    const EGLint attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, attribs);
    if (context_ == EGL_NO_CONTEXT) {
        log("OffscreenContext: no OpenGL ES 2 context (error 0x%x), screenshots are off",
            eglGetError());
        context_ = nullptr;
        return false;
    }
    return true;
}

bool OffscreenContext::createSurface() {
    if (width_ <= 0 || height_ <= 0) {
        log("OffscreenContext: a %dx%d surface is empty, screenshots are off", width_, height_);
        return false;
    }
    const EGLint attribs[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, attribs);
    if (surface_ == EGL_NO_SURFACE) {
        log("OffscreenContext: no %dx%d pbuffer (error 0x%x), screenshots are off", width_, height_,
            eglGetError());
        surface_ = nullptr;
        return false;
    }
    return makeCurrent();
}

// Leaves display_ and config_ in place, so recreate() can follow, and a second call finds nothing
// more to destroy.
void OffscreenContext::destroy() {
    if (display_ == EGL_NO_DISPLAY)
        return;
    pinLoadedLibraries();
    // EGL puts off destroying a context that is still current, so it is released first. A
    // different context current on this thread is left alone.
    if (context_ && eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_)
        eglDestroySurface(display_, surface_);
    if (context_)
        eglDestroyContext(display_, context_);
    surface_ = context_ = nullptr;
}

bool OffscreenContext::makeCurrent() {
    if (!context_ || !surface_)
        return false;
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) {
        log("OffscreenContext: cannot make the context current (error 0x%x)", eglGetError());
        return false;
    }
    return true;
}

// A context can be current on only one thread at a time, so this has to run on the thread that
// holds it before another can take it.
void OffscreenContext::release() {
    if (context_ && eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// Only the surface is replaced. The context survives, and with it the textures and programs made
// in it.
bool OffscreenContext::resize(int pixelW, int pixelH) {
    if (!context_)
        return false;
    if (pixelW == width_ && pixelH == height_)
        return true;
    // A surface that is still current would outlive eglDestroySurface, so it is unbound first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_)
        eglDestroySurface(display_, surface_);
    surface_ = nullptr;
    width_ = pixelW;
    height_ = pixelH;
    if (createSurface())
        return true;
    // A failed resize gives up the context too. The new size is already stored, so a later
    // recreate() tries with that one.
    destroy();
    return false;
}

bool OffscreenContext::recreate() {
    if (display_ == EGL_NO_DISPLAY || !config_)
        return false;
    // GL names from the old context mean nothing in the new one, so whoever holds some must drop
    // them without deleting, as GlTextureCache::forget() does.
    destroy();
    if (createContext() && createSurface())
        return true;
    destroy();
    return false;
}

Image OffscreenContext::readPixels() {
    if (!makeCurrent()) {
        log("OffscreenContext: no drawing context, screenshot refused");
        return {};
    }
    Image img;
    img.width = width_;
    img.height = height_;
    size_t row = size_t(width_) * 4;
    std::vector<uint8_t> flipped(row * size_t(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // GL reads from the bottom row up.
    img.rgba.resize(flipped.size());
    // At height 3, image row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&img.rgba[size_t(y) * row], &flipped[size_t(height_ - 1 - y) * row], row);
    return img;
}

// Hands queued commands to the driver without waiting for them to finish. Only the context's
// existence is checked, so the caller must have it current.
void OffscreenContext::endFrame() {
    if (context_)
        glFlush();
}

}  // namespace engine
