#pragma once
// The action kinds the game uses. Make them with the create functions; each returns a new action
// that can be run once on one node.
#include <functional>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Types.h"

namespace engine {

// Relative move. Each step adds this step's share of the offset to the node's current position, so
// several moves on one node add up (a slide-in and a bob run together).
class MoveBy : public IntervalAction {
  public:
    static RefPtr<MoveBy> create(double duration, Vec2 delta);
    MoveBy(double duration, Vec2 delta) : IntervalAction(duration), delta_(delta) {}
    void start(Node* target) override;
    void update(double t) override;
    RefPtr<MoveBy> reverse() const;

  protected:
    Vec2 delta_;
    double last_ = 0;
};

// Absolute move: a move by the difference between the target and the position when it starts.
class MoveTo : public MoveBy {
  public:
    static RefPtr<MoveTo> create(double duration, Vec2 to);
    MoveTo(double duration, Vec2 to) : MoveBy(duration, {}), to_(to) {}
    void start(Node* target) override;

  private:
    Vec2 to_;
};

struct BezierConfig {
    Vec2 control1, control2, end;
};

// Cubic Bezier from the start position; like MoveBy it applies only the change of each step.
class BezierBy : public IntervalAction {
  public:
    static RefPtr<BezierBy> create(double duration, BezierConfig config);
    BezierBy(double duration, BezierConfig c) : IntervalAction(duration), config_(c) {}
    void start(Node* target) override;
    void update(double t) override;

  protected:
    BezierConfig config_;
    Vec2 last_;
};

// Bezier to absolute points: converted to relative ones when it starts.
class BezierTo : public BezierBy {
  public:
    static RefPtr<BezierTo> create(double duration, BezierConfig config);
    BezierTo(double duration, BezierConfig c) : BezierBy(duration, c), absolute_(c) {}
    void start(Node* target) override;

  private:
    BezierConfig absolute_;
};

class ScaleTo : public IntervalAction {
  public:
    static RefPtr<ScaleTo> create(double duration, float scale);
    static RefPtr<ScaleTo> create(double duration, float sx, float sy);
    ScaleTo(double duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    float endX_, endY_, startX_ = 1, startY_ = 1;
};

// Rotation to an absolute angle, straight from the current angle (no wrapping to the short way:
// a toggle turned from 0 to 720 spins twice).
class RotateTo : public IntervalAction {
  public:
    static RefPtr<RotateTo> create(double duration, float degrees);
    RotateTo(double duration, float degrees) : IntervalAction(duration), end_(degrees) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    float end_, start_ = 0;
};

class RotateBy : public IntervalAction {
  public:
    static RefPtr<RotateBy> create(double duration, float degrees);
    RotateBy(double duration, float degrees) : IntervalAction(duration), delta_(degrees) {}
    void start(Node* target) override;
    void update(double t) override;
    RefPtr<RotateBy> reverse() const;

  private:
    float delta_, start_ = 0;
};

class FadeTo : public IntervalAction {
  public:
    static RefPtr<FadeTo> create(double duration, uint8_t opacity);
    FadeTo(double duration, uint8_t opacity) : IntervalAction(duration), end_(opacity) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    uint8_t end_, start_ = 255;
};

RefPtr<FadeTo> FadeIn(double duration);
RefPtr<FadeTo> FadeOut(double duration);

class DelayTime : public IntervalAction {
  public:
    static RefPtr<DelayTime> create(double duration);
    explicit DelayTime(double duration) : IntervalAction(duration) {}
    void update(double) override {}
};

// Drives a progress bar's percentage (the target must be a ProgressBar).
class ProgressTo : public IntervalAction {
  public:
    static RefPtr<ProgressTo> create(double duration, float percent);
    ProgressTo(double duration, float percent) : IntervalAction(duration), end_(percent) {}
    void start(Node* target) override;
    void update(double t) override;

  private:
    float end_, start_ = 0;
};

// Elastic ease-out around an inner interval action (period 0.3 unless told).
class EaseElasticOut : public IntervalAction {
  public:
    static RefPtr<EaseElasticOut> create(const RefPtr<IntervalAction>& inner, double period = 0.3);
    EaseElasticOut(const RefPtr<IntervalAction>& inner, double period)
        : IntervalAction(inner->duration()), inner_(inner), period_(period) {}
    void start(Node* target) override;
    void update(double t) override;
    static double ease(double t, double period);

  private:
    RefPtr<IntervalAction> inner_;
    double period_;
};

// Runs its actions one after the other; a step's leftover time goes straight to the next action.
class Sequence : public Action {
  public:
    static RefPtr<Sequence> create(std::vector<RefPtr<Action>> actions);
    explicit Sequence(std::vector<RefPtr<Action>> actions) : actions_(std::move(actions)) {}
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return index_ >= actions_.size(); }
    void stop() override;
    double duration() const override;

  private:
    std::vector<RefPtr<Action>> actions_;
    size_t index_ = 0;
};

// Runs a fresh copy of its action again and again. The action is made anew for each round by the
// factory, so every round reads its start values when it begins.
class RepeatForever : public Action {
  public:
    using Factory = std::function<RefPtr<Action>()>;
    static RefPtr<RepeatForever> create(Factory factory);
    explicit RepeatForever(Factory f) : factory_(std::move(f)) {}
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    double duration() const override { return -1; }
    int rounds() const { return rounds_; }

  private:
    Factory factory_;
    RefPtr<Action> current_;
    int rounds_ = 0;
};

class CallFunc : public InstantAction {
  public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

  protected:
    void execute() override;

  private:
    std::function<void()> fn_;
};

// A call-back handed the node it runs on.
class CallFuncN : public InstantAction {
  public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}

  protected:
    void execute() override;

  private:
    std::function<void(Node*)> fn_;
};

// A call-back handed the node it runs on and a data pointer given when it was made.
class CallFuncND : public InstantAction {
  public:
    static RefPtr<CallFuncND> create(std::function<void(Node*, void*)> fn, void* data);
    CallFuncND(std::function<void(Node*, void*)> fn, void* data)
        : fn_(std::move(fn)), data_(data) {}

  protected:
    void execute() override;

  private:
    std::function<void(Node*, void*)> fn_;
    void* data_;
};

}  // namespace engine
