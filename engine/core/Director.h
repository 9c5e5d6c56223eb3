#pragma once
// The director runs the frame. Every host calls frame(dt) once per frame:
//   1. input queued since the last frame, in arrival order (touches, back key, lifecycle);
//   2. frame pumps (finished picture loads deliver their call-backs here);
//   3. actions, then per-frame updates, then the interval callbacks that are due;
//   4. a scene replacement asked for during the frame: the old scene leaves, the new one enters;
//   5. drawing, through the draw hook, where the host installed one.
// While the animation is stopped (the app is in the background) only step 1 runs.
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/Layer.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

class Application;

// Where one frame's time went, for a host that reports frame costs: everything up to drawing
// (input, pumps, actions, updates, a scene change) and the drawing itself, in seconds of the wall
// clock. `waited` is the part of `logic` the frame spent blocked, by its host's choice, on work of
// other threads (a headless host waits for its loaders so that its timeline comes out the same
// every run); a player's frames never spend it.
struct FrameTimes {
    double logic = 0;
    double draw = 0;
    double waited = 0;
    bool sceneChanged = false;
};

class Director {
  public:
    static Director& get();

    Size windowSize() const { return windowSize_; }
    void setWindowSize(Size s) { windowSize_ = s; }

    // The first scene enters at once; later ones replace it at the end of the frame.
    void runWithScene(const RefPtr<Scene>& scene);
    void replaceScene(const RefPtr<Scene>& scene);
    Scene* runningScene() const { return running_.get(); }
    Scene* pendingScene() const { return pending_.get(); }

    double animationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // ---- Input, queued by the host and delivered at the start of the next frame ---------------
    // Any thread may queue (a phone delivers touches on its UI thread); frame() drains on its own.
    void queueTouch(TouchPhase phase, int id, Vec2 windowPoint);
    void queueBackKey();
    // Keys held down on a keyboard, kept up to date by a host that has one: letters as their
    // lower-case character, the modifiers as kKeyControl and kKeyShift. Read, never queued.
    static constexpr int kKeyControl = 0x11, kKeyShift = 0x10;
    void setKeyHeld(int key, bool held);
    bool keyHeld(int key) const;
    void releaseKeys() { keysHeld_.clear(); }
    void queueBackground();
    void queueForeground();

    // ---- The frame -------------------------------------------------------------------------
    void frame(double dt);
    uint64_t frameCount() const { return frames_; }
    // Seconds of frames run so far.
    double elapsed() const { return elapsed_; }

    // "The current time in seconds": the wall clock on devices, a simulated clock headless.
    double now() const;
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    void setApplication(Application* app) { app_ = app; }
    Application* application() const { return app_; }
    // Runs in step 2 of every frame.
    void addFramePump(const void* owner, std::function<void()> pump);
    void removeFramePump(const void* owner);
    void setDrawHook(std::function<void(Scene&)> hook) { drawHook_ = std::move(hook); }
    // Told after every frame where its time went; frames are timed only while one is installed.
    void setFrameObserver(std::function<void(const FrameTimes&)> observer) {
        frameObserver_ = std::move(observer);
    }
    // A pump that blocked the frame on other threads says for how long (FrameTimes::waited).
    void noteWaited(double seconds) { waited_ += seconds; }
    bool hasDrawHook() const { return bool(drawHook_); }
    // The host calls this after the drawing surface was made anew; the renderer installs it.
    void setRestoreDrawingStateHook(std::function<void()> hook) { restoreHook_ = std::move(hook); }
    void restoreDrawingState();

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    TouchDispatcher& touches() { return touches_; }
    NotificationCenter& notifications() { return notifications_; }

    // Ends the running scene and forgets everything (tests start from a clean director).
    void reset();

  private:
    Director() = default;
    std::vector<int> keysHeld_;
    struct InputEvent {
        enum Kind { TouchEvent, BackKey, Background, Foreground } kind;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 location;
    };
    void queue(const InputEvent& event);
    void deliverInput();
    bool applySceneChange();
    void runFrame(double dt, FrameTimes* times);
    void endScene(RefPtr<Scene>& scene);

    Size windowSize_{768, 1024};
    RefPtr<Scene> running_, pending_;
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    std::mutex inputMutex_;
    std::deque<InputEvent> input_;
    uint64_t frames_ = 0;
    double elapsed_ = 0;
    std::function<double()> clock_;
    Application* app_ = nullptr;
    std::vector<std::pair<const void*, std::function<void()>>> pumps_;
    std::function<void(Scene&)> drawHook_;
    std::function<void()> restoreHook_;
    std::function<void(const FrameTimes&)> frameObserver_;
    double waited_ = 0;  // this frame's, so far
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    NotificationCenter notifications_;
};

inline Director& director() {
    return Director::get();
}

}  // namespace engine
