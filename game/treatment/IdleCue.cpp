#include "game/treatment/IdleCue.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "game/stageframe/Sound.h"

using namespace engine;

namespace game {

namespace {
constexpr double kSwell = 1.18;
}  // namespace

void IdleCue::start() {
    started_ = true;
    idle_ = 0;
    sinceSound_ = kSoundEvery;
    touchesSeen_ = director().touches().touchesBegun();
}

void IdleCue::tick(double dt, bool playing) {
    if (!started_)
        return;
    const TouchDispatcher& touches = director().touches();
    if (!playing || touches.anyFingerDown() || touches.touchesBegun() != touchesSeen_) {
        touchesSeen_ = touches.touchesBegun();
        idle_ = 0;
        // The count of sounds goes on: a child tapping now and then hears it no more often.
        sinceSound_ += dt;
        stop();
        return;
    }
    idle_ += dt;
    sinceSound_ += dt;
    if (idle_ < kIdleSeconds)
        return;
    Sprite* tool = nextTool_();
    if (tool != showing_) {
        stop();
        if (tool)
            show(tool);
    }
    if (showing_ && sinceSound_ >= kSoundEvery) {
        sinceSound_ = 0;
        playEffect("hint.mp3");
    }
}

void IdleCue::show(Sprite* tool) {
    showing_ = tool;
    restingScale_ = tool->scaleX();
    const float s = restingScale_, big = float(restingScale_ * kSwell);
    auto bounce = RepeatForever::create([s, big] {
        return Sequence::create({ScaleTo::create(0.25, big), ScaleTo::create(0.25, s),
                                 ScaleTo::create(0.15, float(s + (big - s) * 0.4)),
                                 ScaleTo::create(0.15, s), DelayTime::create(0.7)});
    });
    bounce_ = bounce;
    tool->runAction(bounce);
}

void IdleCue::stop() {
    if (!showing_)
        return;
    showing_->stopAction(bounce_.get());
    bounce_ = nullptr;
    showing_->setScale(restingScale_);
    showing_ = nullptr;
}

}  // namespace game
