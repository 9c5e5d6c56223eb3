#include "host/desktop/DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/audio/MixerAudio.h"
#include "engine/core/Director.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "host/common/GameSession.h"
#include "host/common/Letterbox.h"
#include "host/desktop/Autoplay.h"
#include "host/desktop/ExitDialog.h"
#include "host/desktop/WindowIcon.h"
#include "host/desktop/WindowPlace.h"

namespace host {

namespace {

constexpr double kMaxStep = 0.1;
// The mouse is the first finger; touch-screen fingers take the numbers after it.
constexpr int kMouseFinger = 1;

struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(void* glContext) const { SDL_GL_DeleteContext(glContext); }
};

// SDL_Init and SDL_Quit around everything else.
struct SdlLibrary {
    bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    ~SdlLibrary() { SDL_Quit(); }
};

std::string defaultDataDir() {
    char* pref = SDL_GetPrefPath("MeadowClinic", "meadow-clinic");
    if (!pref) {
        engine::log("host: no folder for saved settings (%s), progress is kept in memory only",
                    SDL_GetError());
        return {};
    }
    std::string dir = pref;
    SDL_free(pref);
    return dir;
}

// The window on the display the player is at (WindowPlace.h), or on `display` once the window
// has landed; nothing where SDL cannot say, and the window keeps the game's size.
std::optional<WindowPlace> placeOnDisplay(engine::Size game, std::optional<int> display = {}) {
#ifdef __EMSCRIPTEN__
    // The page's canvas: the page sizes its picture, its pixels are the game's.
    (void)game;
    (void)display;
    return std::nullopt;
#else
    std::vector<engine::Rect> bounds;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b{};
        if (SDL_GetDisplayBounds(i, &b) == 0)
            bounds.push_back(engine::Rect(float(b.x), float(b.y), float(b.w), float(b.h)));
        else
            bounds.push_back({});
    }
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const int index = display ? *display : displayUnder(bounds, engine::Vec2(float(x), float(y)));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0) {
        engine::log("host: the display's size is unknown (%s), the window opens at %dx%d",
                    SDL_GetError(), int(game.width), int(game.height));
        return std::nullopt;
    }
    const WindowPlace place =
        placeOn(game, index,
                engine::Rect(float(usable.x), float(usable.y), float(usable.w), float(usable.h)));
    if (place.fitted)
        engine::log("host: the window opens at %dx%d to fit the display's %dx%d (display %d)",
                    int(place.size.width), int(place.size.height), usable.w, usable.h, index);
    return place;
#endif
}

// A window manager may put the window on another display than the one it was made for: there it
// is fitted again, or it could hang over that display's edges.
void refitWhereItLanded(SDL_Window* window, engine::Size game,
                        const std::optional<WindowPlace>& made) {
#ifndef __EMSCRIPTEN__
    const int landed = SDL_GetWindowDisplayIndex(window);
    if (!made || landed < 0 || landed == made->display)
        return;
    if (const auto place = placeOnDisplay(game, landed)) {
        SDL_SetWindowSize(window, int(place->size.width), int(place->size.height));
        SDL_SetWindowPosition(window, place->x, place->y);
    }
#else
    (void)window;
    (void)game;
    (void)made;
#endif
}

// The system's own dialog, for a game without the art of ours (the empty game); true when the
// player says yes.
bool askToLeave(SDL_Window* window) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Stay"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Leave"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = "Meadow Clinic";
    box.message = "Do you want to leave the game?";
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        engine::log("host: cannot show the exit message (%s)", SDL_GetError());
        return false;
    }
    return chosen == 1;
}

class DesktopHost {
  public:
    DesktopHost(const Options& options, SDL_Window* window, const Autoplay* autoplay)
        : options_(options), window_(window), autoplay_(autoplay) {}
    ~DesktopHost() { engine::setAudio(nullptr); }

    int run(const GameHooks& hooks, const FrameLoop& loop);

  private:
    void installAudio(GameSession& session);
    void installHostCalls(GameSession& session, bool exitMessage);
    // One frame of input, game and drawing; false once the player has left.
    bool frame();
    void handle(const SDL_Event& e);
    // A finger's event at window units from the top-left; `id` is the game's finger number.
    void touch(engine::TouchPhase phase, int id, float x, float y);
    void finger(engine::TouchPhase phase, const SDL_TouchFingerEvent& e);
    void cancelFingers();
    void backKey();
    void heldKey(SDL_Keycode key, bool down);
    void draw(engine::Renderer& renderer, engine::Scene& scene);
    engine::Vec2 toGame(float x, float y) const;
    void setBackground(bool background);

    Options options_;
    SDL_Window* window_;
    const Autoplay* autoplay_;
    std::unique_ptr<engine::Audio> audio_;
    ExitDialog exitDialog_;
    bool mouseDown_ = false;
    // Each touch-screen finger down, by SDL's id, with its game finger number.
    std::map<SDL_FingerID, int> fingers_;
    bool background_ = false;
    bool quit_ = false;
    bool drawn_ = false;
    long frame_ = 0;
    // The headless timeline an autoplay runs on; empty for live play.
    std::optional<engine::FrameDriver> replay_;
    Uint64 last_ = 0;
};

engine::Vec2 DesktopHost::toGame(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    // The game's window, portrait even when the desktop window was opened landscape.
    const engine::Size game = engine::director().windowSize();
    Letterbox box = fitPicture(game, float(w), float(h));
    return toGamePoint(box, game, x, y);
}

void DesktopHost::draw(engine::Renderer& renderer, engine::Scene& scene) {
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    Letterbox box = fitPicture(engine::director().windowSize(), float(pw), float(ph));
    // GL counts rows from the bottom; the box is measured from the top.
    engine::PixelRect picture{int(std::lround(box.left)),
                              int(std::lround(float(ph) - box.top - box.height)),
                              int(std::lround(box.width)), int(std::lround(box.height))};
    renderer.render(scene, pw, ph, picture);
}

// While the exit dialog is up it has every finger to itself.
void DesktopHost::touch(engine::TouchPhase phase, int id, float x, float y) {
    engine::Vec2 at = toGame(x, y);
    if (exitDialog_.isOpen()) {
        if (phase == engine::TouchPhase::Began)
            exitDialog_.press(at);
        else if (phase == engine::TouchPhase::Ended) {
            ExitDialog::Answer answer = exitDialog_.release(at);
            if (answer == ExitDialog::Answer::Leave) {
                engine::log("host: the player leaves");
                quit_ = true;
            } else if (answer == ExitDialog::Answer::Stay) {
                engine::log("host: the player stays");
                exitDialog_.close();
            }
        }
        return;
    }
    engine::director().queueTouch(phase, id, at);
}

// Touch-screen fingers, each its own: SDL gives them in fractions of the window.
void DesktopHost::finger(engine::TouchPhase phase, const SDL_TouchFingerEvent& e) {
    // The mouse's own imitation of a finger, where SDL makes one, is the mouse already.
    if (e.touchId == SDL_MOUSE_TOUCHID)
        return;
    auto known = fingers_.find(e.fingerId);
    if (phase == engine::TouchPhase::Began) {
        if (known != fingers_.end())
            return;
        int id = kMouseFinger + 1;
        for (const auto& [sdlId, used] : fingers_)
            id = std::max(id, used + 1);
        known = fingers_.emplace(e.fingerId, id).first;
    } else if (known == fingers_.end()) {
        return;
    }
    const int id = known->second;
    if (phase == engine::TouchPhase::Ended)
        fingers_.erase(known);
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    touch(phase, id, e.x * float(w), e.y * float(h));
}

// A finger cannot stay down while the app is away.
void DesktopHost::cancelFingers() {
    if (mouseDown_) {
        mouseDown_ = false;
        engine::director().queueTouch(engine::TouchPhase::Cancelled, kMouseFinger, {});
    }
    for (const auto& [sdlId, id] : fingers_)
        engine::director().queueTouch(engine::TouchPhase::Cancelled, id, {});
    fingers_.clear();
}

// Letters and the two modifiers the game asks about; the others are no one's business.
void DesktopHost::heldKey(SDL_Keycode key, bool down) {
    engine::Director& d = engine::director();
    if (key >= SDLK_a && key <= SDLK_z)
        d.setKeyHeld(int(key - SDLK_a + 'a'), down);
    else if (key == SDLK_LCTRL || key == SDLK_RCTRL)
        d.setKeyHeld(engine::Director::kKeyControl, down);
    else if (key == SDLK_LSHIFT || key == SDLK_RSHIFT)
        d.setKeyHeld(engine::Director::kKeyShift, down);
}

void DesktopHost::backKey() {
    if (exitDialog_.isOpen())
        exitDialog_.close();
    else
        engine::director().queueBackKey();
}

void DesktopHost::setBackground(bool background) {
    if (background == background_)
        return;
    background_ = background;
    if (background)
        engine::director().queueBackground();
    else
        engine::director().queueForeground();
}

void DesktopHost::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        // The mouse is the finger where there is no touch screen; SDL's mouse made from a touch
        // is ignored, the finger itself comes as a finger.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !mouseDown_) {
                mouseDown_ = true;
                touch(engine::TouchPhase::Began, kMouseFinger, float(e.button.x),
                      float(e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
                touch(engine::TouchPhase::Moved, kMouseFinger, float(e.motion.x),
                      float(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                mouseDown_) {
                mouseDown_ = false;
                touch(engine::TouchPhase::Ended, kMouseFinger, float(e.button.x),
                      float(e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
            finger(engine::TouchPhase::Began, e.tfinger);
            break;
        case SDL_FINGERMOTION:
            finger(engine::TouchPhase::Moved, e.tfinger);
            break;
        case SDL_FINGERUP:
            finger(engine::TouchPhase::Ended, e.tfinger);
            break;
        case SDL_KEYUP:
            heldKey(e.key.keysym.sym, false);
            break;
        case SDL_KEYDOWN:
            heldKey(e.key.keysym.sym, true);
            if (!e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                 e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                backKey();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    cancelFingers();
                    // Nor a key: its release goes to another window.
                    engine::director().releaseKeys();
                    setBackground(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    setBackground(false);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void DesktopHost::installAudio(GameSession& session) {
    auto mixer = std::make_unique<engine::MixerAudio>(
        [&session](const std::string& file) { return session.findFile(file); });
    // Without a sound device the mixer says so once and the game plays on in silence.
    audio_ = std::move(mixer);
    engine::setAudio(audio_.get());
}

void DesktopHost::installHostCalls(GameSession& session, bool exitMessage) {
    session.hostCalls().setAllHandlers([](const std::string& method) {
        engine::log("host: %s (no ads on the desktop)", method.c_str());
    });
    if (!exitMessage) {
        session.hostCalls().setHandler("showMessage", [] {
            engine::log("host: no exit message: a page is left by closing it");
        });
        return;
    }
    session.hostCalls().setHandler("showMessage", [this] {
        if (exitDialog_.open()) {
            engine::log("host: exit dialog open");
            return;
        }
        // A scripted run has nobody to answer the system's dialog, which would hold the game.
        if (autoplay_) {
            engine::log("host: exit message skipped while autoplaying");
            return;
        }
        if (askToLeave(window_))
            quit_ = true;
    });
}

bool DesktopHost::frame() {
    if (quit_ || (options_.frames >= 0 && frame_ >= options_.frames))
        return false;
    if (autoplay_)
        autoplay_->push(frame_, window_);
    ++frame_;
    for (SDL_Event e; SDL_PollEvent(&e);)
        handle(e);
    if (quit_)
        return false;
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = std::min(kMaxStep, double(now - last_) / double(SDL_GetPerformanceFrequency()));
    last_ = now;
    drawn_ = false;
    if (replay_)
        replay_->frames(1);
    else
        engine::director().frame(dt);
    if (drawn_)
        SDL_GL_SwapWindow(window_);
    return true;
}

int DesktopHost::run(const GameHooks& hooks, const FrameLoop& loop) {
    // An autoplay runs on the headless host's timeline, so that a play recorded there replays
    // exactly: fixed steps on a clock from --epoch, every picture delivered in the next frame.
    if (autoplay_)
        replay_.emplace(options_.size, options_.epoch);
    GameSession session(options_, hooks, replay_.has_value());
    installAudio(session);
    installHostCalls(session, loop.exitMessage);
    engine::Renderer renderer;
    renderer.installRestoreHook(engine::director());
    session.drawWith(&renderer);
    engine::director().setDrawHook([&](engine::Scene& scene) {
        // Fast forward shows one frame in eight: drawing is most of a frame's cost.
        if (options_.fast && frame_ % 8 != 0)
            return;
        draw(renderer, scene);
        drawn_ = true;
    });

    session.surfaceCreated(options_.size);
    setWindowIcon(window_, session);
    last_ = SDL_GetPerformanceCounter();
    loop.run([this] { return frame(); });

    engine::director().setDrawHook(nullptr);
    engine::director().setRestoreDrawingStateHook(nullptr);
    session.drawWith(nullptr);
    return 0;
}

}  // namespace

FrameLoop desktopLoop(bool fast) {
    FrameLoop loop;
    loop.run = [fast](const std::function<bool()>& frame) {
        const double frequency = double(SDL_GetPerformanceFrequency());
        for (;;) {
            Uint64 start = SDL_GetPerformanceCounter();
            if (!frame())
                return;
            // Without vsync (or while nothing is drawn) keep to the game's frame rate anyway.
            double spent = double(SDL_GetPerformanceCounter() - start) / frequency;
            double interval = engine::director().animationInterval();
            if (!fast && spent < interval)
                SDL_Delay(Uint32((interval - spent) * 1000));
        }
    };
    return loop;
}

int runDesktop(const Options& given, const GameHooks& hooks, const FrameLoop& loop) {
    Options options = given;
    Autoplay autoplay;
    if (!options.autoplay.empty()) {
        std::ifstream file(options.autoplay);
        std::string error;
        if (!file) {
            std::cerr << "meadow-clinic: cannot read the autoplay file '" << options.autoplay
                      << "'\n";
            return 2;
        }
        if (!autoplay.read(file, error)) {
            std::cerr << "meadow-clinic: " << options.autoplay << ", " << error << "\n";
            return 2;
        }
    }

    SdlLibrary sdl;
    if (!sdl.ok) {
        engine::log("host: SDL cannot start (%s)", SDL_GetError());
        return 1;
    }
    if (options.dataDir.empty())
        options.dataDir = defaultDataDir();

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const std::optional<WindowPlace> place = placeOnDisplay(options.size);
    const engine::Size opened = place ? place->size : options.size;
    std::unique_ptr<SDL_Window, SdlDeleter> window(SDL_CreateWindow(
        "Meadow Clinic", place ? place->x : int(SDL_WINDOWPOS_CENTERED),
        place ? place->y : int(SDL_WINDOWPOS_CENTERED), int(opened.width), int(opened.height),
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
    if (!window) {
        engine::log("host: no window (%s)", SDL_GetError());
        return 1;
    }
    refitWhereItLanded(window.get(), options.size, place);
    std::unique_ptr<void, SdlDeleter> context(SDL_GL_CreateContext(window.get()));
    if (!context) {
        engine::log("host: no OpenGL ES 2 context (%s)", SDL_GetError());
        return 1;
    }
    if (SDL_GL_SetSwapInterval(options.fast ? 0 : 1) != 0)
        engine::log("host: no vsync (%s), frames are timed by the clock", SDL_GetError());

    DesktopHost host(options, window.get(), options.autoplay.empty() ? nullptr : &autoplay);
    return host.run(hooks, loop);
}

}  // namespace host
