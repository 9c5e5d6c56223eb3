/*
 * Steps the director by a constant time and makes its clock follow the number of frames run. Each
 * input helper queues its event and runs the frame that delivers it; taps and drags are built from
 * these. The installed clock captures this object, so it must stay in place until its destructor
 * removes the clock.
 */
#include "engine/core/FrameDriver.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

FrameDriver::FrameDriver(Size window, double epoch, double step) : epoch_(epoch), step_(step) {
    Director& d = director();
    d.setWindowSize(window);
    d.setClock([this] { return now(); });
}

FrameDriver::~FrameDriver() {
    director().setClock(nullptr);
}

double FrameDriver::now() const {
    // Multiplied rather than summed, so rounding errors do not pile up over many frames.
    return epoch_ + double(ticks_) * step_;
}

std::optional<int64_t> FrameDriver::framesFor(double seconds) const {
    double n = std::round(seconds / step_);
    // Also false for NaN.
    if (!(n >= 0 && n <= double(kMaxFrames)))
        return std::nullopt;
    return int64_t(n);
}

void FrameDriver::frames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        director().frame(step_);
        // Counted after the frame, so code inside the first frame reads exactly the epoch.
        ++ticks_;
    }
}

void FrameDriver::seconds(double s) {
    std::optional<int64_t> n = framesFor(s);
    assert(n);
    // Where asserts are compiled out, a refused duration runs no frames.
    frames(n.value_or(0));
}

void FrameDriver::down(Vec2 p, int finger) {
    director().queueTouch(TouchPhase::Began, finger, p);
    frames(1);
}

void FrameDriver::move(Vec2 p, int finger) {
    director().queueTouch(TouchPhase::Moved, finger, p);
    frames(1);
}

void FrameDriver::up(Vec2 p, int finger) {
    director().queueTouch(TouchPhase::Ended, finger, p);
    frames(1);
}

void FrameDriver::cancel(Vec2 p, int finger) {
    director().queueTouch(TouchPhase::Cancelled, finger, p);
    frames(1);
}

void FrameDriver::tap(Vec2 p, int finger) {
    down(p, finger);
    up(p, finger);
}

void FrameDriver::drag(Vec2 from, Vec2 to, double seconds) {
    std::optional<int64_t> n = framesFor(seconds);
    assert(n);
    // At the default step, 0.5 seconds gives 30 moves with t from 1/30 to 1, so 32 frames
    // including down and up.
    const int64_t steps = std::max<int64_t>(1, n.value_or(0));
    down(from);
    for (int64_t i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps);
        move(from + (to - from) * t);
    }
    up(to);
}

void FrameDriver::back() {
    director().queueBackKey();
    frames(1);
}

void FrameDriver::pause() {
    director().queueBackground();
    frames(1);
}

void FrameDriver::resume() {
    director().queueForeground();
    frames(1);
}

}  // namespace engine
