/*
 * Implements the concrete actions, and those that combine or repeat others. Interval actions read
 * their starting value in start(); update(t) then sets an interpolated value or, for moves, adds
 * the change since the last update. Sequence and RepeatForever work in seconds: they hand the time
 * left by one child to the next, so chains lose no part of a frame at the joints. start() has to
 * come before step(), as it sets target_ and the starting values.
 */
#include "engine/core/Actions.h"

#include <cmath>
#include <numbers>

#include "engine/core/Node.h"
#include "engine/core/ProgressBar.h"

namespace engine {

// ---- Moves ---------------------------------------------------------------------------------

RefPtr<MoveBy> MoveBy::create(double duration, Vec2 delta) {
    return make<MoveBy>(duration, delta);
}

void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    last_ = 0;
}

// With a delta of 100 and t going 0.25, 0.5, 1, the shares are 0.25, 0.25 and 0.5, adding up to
// the whole 100.
void MoveBy::update(double t) {
    // Only this step's share is added, so other moves running on the node keep their effect.
    double share = t - last_;
    last_ = t;
    Vec2 p = target_->position();
    target_->setPosition(float(p.x + delta_.x * share), float(p.y + delta_.y * share));
}

RefPtr<MoveBy> MoveBy::reverse() const {
    return make<MoveBy>(duration(), -delta_);
}

RefPtr<MoveTo> MoveTo::create(double duration, Vec2 to) {
    return make<MoveTo>(duration, to);
}

void MoveTo::start(Node* target) {
    MoveBy::start(target);
    // The offset is known only now, and MoveBy::update() applies it in shares. Another move
    // running at the same time therefore shifts the end away from to_.
    delta_ = to_ - target->position();
}

namespace {
// One coordinate of a cubic Bezier curve; the four weights add up to 1. Points 0, 0, 10, 10 at t =
// 0.5 give 0.375 * 10 + 0.125 * 10 = 5.
double bezierAt(double a, double b, double c, double d, double t) {
    double u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

RefPtr<BezierBy> BezierBy::create(double duration, BezierConfig config) {
    return make<BezierBy>(duration, config);
}

void BezierBy::start(Node* target) {
    IntervalAction::start(target);
    last_ = {};
}

void BezierBy::update(double t) {
    // The curve starts at 0 because the config holds offsets from the node's starting place. Only
    // the difference from last_ is added, so other moves keep their effect here too.
    Vec2 now{float(bezierAt(0, config_.control1.x, config_.control2.x, config_.end.x, t)),
             float(bezierAt(0, config_.control1.y, config_.control2.y, config_.end.y, t))};
    Vec2 p = target_->position();
    target_->setPosition(p + (now - last_));
    last_ = now;
}

RefPtr<BezierTo> BezierTo::create(double duration, BezierConfig config) {
    return make<BezierTo>(duration, config);
}

void BezierTo::start(Node* target) {
    BezierBy::start(target);
    Vec2 from = target->position();
    // Worked out from absolute_ at each start, so a second run from another place still ends at
    // the same point.
    config_ = {absolute_.control1 - from, absolute_.control2 - from, absolute_.end - from};
}

// ---- Scale, rotation, fade, progress -------------------------------------------------------

namespace {
float lerp(float a, float b, double t) {
    return float(a + (double(b) - a) * t);
}
}  // namespace

RefPtr<ScaleTo> ScaleTo::create(double duration, float scale) {
    return make<ScaleTo>(duration, scale, scale);
}
RefPtr<ScaleTo> ScaleTo::create(double duration, float sx, float sy) {
    return make<ScaleTo>(duration, sx, sy);
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

// Writes absolute values, so of two scalings running on one node the one stepped last wins.
void ScaleTo::update(double t) {
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

RefPtr<RotateTo> RotateTo::create(double duration, float degrees) {
    return make<RotateTo>(duration, degrees);
}

void RotateTo::start(Node* target) {
    IntervalAction::start(target);
    start_ = target->rotation();
}

// Follows the plain numbers, not the shorter way round: from 350 to 10 it turns back through 180.
void RotateTo::update(double t) {
    target_->setRotation(lerp(start_, end_, t));
}

RefPtr<RotateBy> RotateBy::create(double duration, float degrees) {
    return make<RotateBy>(duration, degrees);
}

void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    start_ = target->rotation();
}

void RotateBy::update(double t) {
    // Measured from start_ instead of added step by step, so rounding does not build up, but
    // another rotation on the node is overwritten.
    target_->setRotation(float(start_ + double(delta_) * t));
}

RefPtr<RotateBy> RotateBy::reverse() const {
    return make<RotateBy>(duration(), -delta_);
}

RefPtr<FadeTo> FadeTo::create(double duration, uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    start_ = target->opacity();
}

void FadeTo::update(double t) {
    // Rounded, not cut off: from 255 to 0, t = 0.5 gives 127.5 and so 128.
    target_->setOpacity(uint8_t(std::lround(start_ + (double(end_) - start_) * t)));
}

RefPtr<FadeTo> FadeIn(double duration) {
    return FadeTo::create(duration, 255);
}
RefPtr<FadeTo> FadeOut(double duration) {
    return FadeTo::create(duration, 0);
}

RefPtr<DelayTime> DelayTime::create(double duration) {
    return make<DelayTime>(duration);
}

RefPtr<ProgressTo> ProgressTo::create(double duration, float percent) {
    return make<ProgressTo>(duration, percent);
}

void ProgressTo::start(Node* target) {
    IntervalAction::start(target);
    auto* bar = dynamic_cast<ProgressBar*>(target);
    // On a target that is no ProgressBar the action changes nothing and just takes its time.
    start_ = bar ? bar->percentage() : 0;
}

void ProgressTo::update(double t) {
    if (auto* bar = dynamic_cast<ProgressBar*>(target_))
        bar->setPercentage(lerp(start_, end_, t));
}

// ---- Easing ------------------------------------------------------------------------------

RefPtr<EaseElasticOut> EaseElasticOut::create(const RefPtr<IntervalAction>& inner, double period) {
    return make<EaseElasticOut>(inner, period);
}

// The ends are exactly 0 and 1, as the formula only comes close to 1 at t = 1. Between them a
// fading sine swings around 1: with period 0.3, s is 0.075 and t = 0.15 gives 2^-1.5 * sin(pi/2) +
// 1, about 1.35. The period is a divisor and must not be 0.
double EaseElasticOut::ease(double t, double period) {
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    double s = period / 4;
    return std::pow(2, -10 * t) * std::sin((t - s) * 2 * std::numbers::pi / period) + 1;
}

void EaseElasticOut::start(Node* target) {
    IntervalAction::start(target);
    // The inner action is started and updated but never stepped: this action's clock drives it,
    // and its own elapsed time stays at 0.
    inner_->start(target);
}

void EaseElasticOut::update(double t) {
    // During an overshoot the inner action receives a t above 1 and goes past its end before
    // coming back.
    inner_->update(ease(t, period_));
}

// ---- Sequence and repetition ----------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<Action>> actions) {
    return make<Sequence>(std::move(actions));
}

void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    // Only the first child starts here. Each later one starts when its turn comes, so it reads the
    // values its predecessor left on the node.
    if (!actions_.empty())
        actions_[0]->start(target);
}

double Sequence::step(double dt) {
    RefPtr<Action> self(this);  // a call-back inside may stop and drop this sequence
    while (index_ < actions_.size() && !stopped_) {
        Action* current = actions_[index_].get();
        // dt becomes what the child left over: a 0.1 s delay given 0.25 passes 0.15 to the next
        // child within the same frame.
        dt = current->step(dt);
        // The child's call-back may have stopped this sequence, in which case the next child must
        // not start.
        if (stopped_ || !current->isDone())
            return 0;
        if (++index_ < actions_.size())
            actions_[index_]->start(target_);
    }
    return dt;
}

void Sequence::stop() {
    Action::stop();
    // Passed on to the running child, so that a nested sequence or repetition leaves its own loop
    // as well.
    if (index_ < actions_.size())
        actions_[index_]->stop();
}

double Sequence::duration() const {
    double total = 0;
    for (const auto& a : actions_) {
        // One endless child makes the whole endless; its negative value must not enter the sum.
        if (a->duration() < 0)
            return -1;
        total += a->duration();
    }
    return total;
}

RefPtr<RepeatForever> RepeatForever::create(Factory factory) {
    return make<RepeatForever>(std::move(factory));
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    rounds_ = 0;
    // Each round is a new action from the factory, used without a check, so the factory must not
    // return null.
    current_ = factory_();
    current_->start(target);
}

double RepeatForever::step(double dt) {
    RefPtr<Action> self(this);
    // A round that takes no time would spin for ever within one frame; such a round ends the step.
    while (!stopped_) {
        // Keeps the finished round alive once current_ is replaced, since its duration is read
        // below.
        RefPtr<Action> round = current_;
        // With rounds of 0.1 s and a dt of 0.25, two rounds finish here and the third takes the
        // last 0.05.
        dt = round->step(dt);
        if (stopped_ || !round->isDone())
            return 0;
        ++rounds_;
        current_ = factory_();
        current_->start(target_);
        if (round->duration() <= 0 || dt <= 0)
            return 0;
    }
    return 0;
}

void RepeatForever::stop() {
    // Marked before the child is stopped; the loop in step() tests this flag and makes no further
    // round.
    Action::stop();
    if (current_)
        current_->stop();
}

// ---- Call-backs --------------------------------------------------------------------------------

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return make<CallFunc>(std::move(fn));
}
void CallFunc::execute() {
    // Calling an empty std::function would throw, so an action without one simply finishes.
    if (fn_)
        fn_();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    return make<CallFuncN>(std::move(fn));
}
void CallFuncN::execute() {
    if (fn_)
        fn_(target_);
}

RefPtr<CallFuncND> CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    return make<CallFuncND>(std::move(fn), data);
}
void CallFuncND::execute() {
    // data_ is passed on unread, so whatever the call-back uses through it must still exist when
    // the action runs.
    if (fn_)
        fn_(target_, data_);
}

}  // namespace engine
