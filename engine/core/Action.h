#pragma once
// Timed actions. An action is started on a target (start values are read then, not when it is
// made), stepped with the frame's time and hands back the time it did not use, so a sequence moves
// on to its next step within the same frame. Time is kept in double precision; an action is
// finished when its elapsed time is within 1e-9 s of its duration.
#include "engine/core/Ref.h"

namespace engine {

class Node;

inline constexpr double kTimeEpsilon = 1e-9;

class Action : public RefCounted {
  public:
    virtual ~Action() = default;

    // Called when the action begins to run on `target`.
    virtual void start(Node* target);
    // Advances by dt seconds; returns the part of dt left over after the action finished (0 while
    // it is still running).
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Ends the action where it is; it will not be stepped again.
    virtual void stop() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

    Node* target() const { return target_; }
    // Duration in seconds; infinite actions report a negative value.
    virtual double duration() const = 0;

  protected:
    Node* target_ = nullptr;
    bool stopped_ = false;
};

// An action over a fixed duration, described by update(t) with t going from 0 to 1.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}

    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }

    // Progress 0..1 (t = 1 exactly at the end).
    virtual void update(double t) = 0;

  private:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

// An action that happens at once: it finishes on its first step and passes on the whole step.
class InstantAction : public Action {
  public:
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override { return 0; }

  protected:
    virtual void execute() = 0;

  private:
    bool done_ = false;
};

}  // namespace engine
