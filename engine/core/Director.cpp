/*
 * Runs the game frame by frame: queued input first, then pumps, actions and scheduler callbacks,
 * then a pending scene change, then drawing. Other threads meet the frame in input_, which
 * inputMutex_ guards; the remaining state has no lock. A scene asked for while another runs rests
 * in pending_ until the ticks are over, so code running inside a tick keeps its scene until that
 * tick returns.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include <chrono>

#include "engine/core/Application.h"

namespace engine {

Director& Director::get() {
    static Director* instance = new Director();  // lives for the process; never torn down mid-exit
    return *instance;
}

void Director::runWithScene(const RefPtr<Scene>& scene) {
    if (running_) {
        replaceScene(scene);
        return;
    }
    // Set before onEnter(), so the scene finds itself as runningScene(), and a runWithScene() made
    // from there turns into a replacement.
    running_ = scene;
    running_->onEnter();
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
    // The last request of a frame wins; the change happens once the frame's updates are done.
    pending_ = scene;
}

void Director::queue(const InputEvent& event) {
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back(event);
}
void Director::queueTouch(TouchPhase phase, int id, Vec2 p) {
    queue({InputEvent::TouchEvent, phase, id, p});
}
void Director::queueBackKey() {
    queue({InputEvent::BackKey, TouchPhase::Began, 0, {}});
}
void Director::queueBackground() {
    queue({InputEvent::Background, TouchPhase::Began, 0, {}});
}
void Director::queueForeground() {
    queue({InputEvent::Foreground, TouchPhase::Began, 0, {}});
}

void Director::deliverInput() {
    // Events queued by a handler wait for the next frame.
    std::deque<InputEvent> events;
    {
        // The lock covers the swap alone. Handlers run after it is released, because one that
        // queues an event would otherwise lock the same non-recursive mutex twice.
        std::lock_guard<std::mutex> lock(inputMutex_);
        events.swap(input_);
    }
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::TouchEvent:
                touches_.dispatch(e.phase, e.id, e.location);
                break;
            case InputEvent::BackKey:
                touches_.dispatchBackKey();
                break;
            case InputEvent::Background:
                // With an application installed, just its call-back runs; the animation goes on
                // unless something calls stopAnimation(). Without one, the director stops it
                // itself.
                if (app_)
                    app_->applicationDidEnterBackground();
                else
                    stopAnimation();
                break;
            case InputEvent::Foreground:
                if (app_)
                    app_->applicationWillEnterForeground();
                else
                    startAnimation();
                break;
        }
    }
}

void Director::addFramePump(const void* owner, std::function<void()> pump) {
    pumps_.emplace_back(owner, std::move(pump));
}

void Director::removeFramePump(const void* owner) {
    // Drops all pumps registered under this owner, however many there are.
    std::erase_if(pumps_, [&](const auto& p) { return p.first == owner; });
}

void Director::frame(double dt) {
    if (!frameObserver_) {
        runFrame(dt, nullptr);
        return;
    }
    FrameTimes times;
    runFrame(dt, &times);
    // A copy: the observer may install another one.
    auto observer = frameObserver_;
    observer(times);
}

void Director::runFrame(double dt, FrameTimes* times) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    Clock::time_point start = times ? Clock::now() : Clock::time_point{};
    // Cleared before input is delivered, so waits noted by handlers and by pumps both count
    // towards this frame.
    waited_ = 0;
    deliverInput();
    // Tested after the input, so a foreground event that restarts the animation gets a full frame
    // at once. While stopped, a pending scene stays pending and neither frames_ nor elapsed_
    // advances.
    if (!animating_) {
        if (times)
            times->logic = seconds(start);
        return;
    }
    // Iterates over a copy, so a pump may add or remove pumps without invalidating the loop; such
    // changes take effect from the next frame.
    auto pumps = pumps_;
    for (auto& p : pumps)
        p.second();
    actions_.tick(dt);
    scheduler_.tick(dt);
    // Comes after both ticks and before drawing: a new scene is drawn in the frame it enters,
    // before it has had a tick.
    bool changed = applySceneChange();
    ++frames_;
    elapsed_ += dt;
    if (times) {
        times->logic = seconds(start);
        times->waited = waited_;
        times->sceneChanged = changed;
        // Restarts the measurement, so draw does not include the time already booked as logic.
        start = Clock::now();
    }
    if (drawHook_ && running_)
        drawHook_(*running_);
    if (times)
        times->draw = seconds(start);
}

bool Director::applySceneChange() {
    if (!pending_)
        return false;
    // Taken out of pending_ before any scene code runs, so a replaceScene() made from onExit() or
    // onEnter() is kept for the next frame instead of being overwritten here.
    RefPtr<Scene> next = std::move(pending_);
    pending_ = nullptr;
    endScene(running_);
    running_ = next;
    running_->onEnter();
    return true;
}

void Director::endScene(RefPtr<Scene>& scene) {
    if (!scene)
        return;
    // The local reference keeps the scene alive through its teardown, while the caller's pointer
    // is already null: runningScene() returns null during onExit().
    RefPtr<Scene> old = std::move(scene);
    scene = nullptr;
    if (old->isRunning())
        old->onExit();
    old->cleanup();
    old->removeAllChildren();
}

double Director::now() const {
    if (clock_)
        return clock_();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Director::restoreDrawingState() {
    if (restoreHook_)
        restoreHook_();
}

void Director::setKeyHeld(int key, bool held) {
    // A key is stored at most once, so repeated key-down reports add nothing and a single release
    // clears it.
    auto it = std::find(keysHeld_.begin(), keysHeld_.end(), key);
    if (held && it == keysHeld_.end())
        keysHeld_.push_back(key);
    else if (!held && it != keysHeld_.end())
        keysHeld_.erase(it);
}

bool Director::keyHeld(int key) const {
    return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}

void Director::reset() {
    pending_ = nullptr;
    keysHeld_.clear();
    // The scene ends while the scheduler, actions, touches and notifications it used are still in
    // place; they are replaced further down. The window size is kept.
    endScene(running_);
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        input_.clear();
    }
    frames_ = 0;
    elapsed_ = 0;
    animating_ = true;
    animationInterval_ = 1.0 / 60;
    clock_ = nullptr;
    app_ = nullptr;
    pumps_.clear();
    drawHook_ = nullptr;
    restoreHook_ = nullptr;
    frameObserver_ = nullptr;
    scheduler_ = Scheduler();
    actions_ = ActionManager();
    touches_ = TouchDispatcher();
    notifications_ = NotificationCenter();
}

}  // namespace engine
