#include "host/desktop/DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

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

namespace host {

namespace {

constexpr double kMaxStep = 0.1;
constexpr int kFingerId = 1;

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
    void mouse(engine::TouchPhase phase, int x, int y);
    void backKey();
    void heldKey(SDL_Keycode key, bool down);
    void draw(engine::Renderer& renderer, engine::Scene& scene);
    engine::Vec2 toGame(int x, int y) const;
    void setBackground(bool background);

    Options options_;
    SDL_Window* window_;
    const Autoplay* autoplay_;
    std::unique_ptr<engine::Audio> audio_;
    ExitDialog exitDialog_;
    bool fingerDown_ = false;
    bool background_ = false;
    bool quit_ = false;
    bool drawn_ = false;
    long frame_ = 0;
    // The headless timeline an autoplay runs on; empty for live play.
    std::optional<engine::FrameDriver> replay_;
    Uint64 last_ = 0;
};

engine::Vec2 DesktopHost::toGame(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    // The game's window, portrait even when the desktop window was opened landscape.
    const engine::Size game = engine::director().windowSize();
    Letterbox box = fitPicture(game, float(w), float(h));
    return toGamePoint(box, game, float(x), float(y));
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

// The mouse as the finger; while the exit dialog is up it has the mouse to itself.
void DesktopHost::mouse(engine::TouchPhase phase, int x, int y) {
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
    engine::director().queueTouch(phase, kFingerId, at);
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
    engine::Director& d = engine::director();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                fingerDown_ = true;
                mouse(engine::TouchPhase::Began, e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown_)
                mouse(engine::TouchPhase::Moved, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                fingerDown_ = false;
                mouse(engine::TouchPhase::Ended, e.button.x, e.button.y);
            }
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
                    // A finger cannot stay down while the app is away.
                    if (fingerDown_) {
                        fingerDown_ = false;
                        d.queueTouch(engine::TouchPhase::Cancelled, kFingerId, {});
                    }
                    // Nor a key: its release goes to another window.
                    d.releaseKeys();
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
    std::unique_ptr<SDL_Window, SdlDeleter> window(SDL_CreateWindow(
        "Meadow Clinic", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(options.size.width),
        int(options.size.height),
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
    if (!window) {
        engine::log("host: no window (%s)", SDL_GetError());
        return 1;
    }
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
