/*
 * Counts idle time each frame and, once it reaches kIdleSeconds, bounces the tool that nextTool_
 * names and sends a hand along its way. tick() does nothing until start() has been called; after
 * that it alone decides when to show, switch or stop the cue. showing_ marks whether a cue is on,
 * and show() and stop() are paired around it so that the tool gets its resting scale back.
 */
#include "game/treatment/IdleCue.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "game/stageframe/Sound.h"

using namespace engine;

namespace game {

namespace {
constexpr double kSwell = 1.18;
// Over everything of the stage's play, the dragged tools (81) included.
constexpr int kHandZ = 85;
// The picture's fingertip, as a share of its size from the bottom left.
constexpr Vec2 kFingertip = {46.f / 120, 1 - 8.f / 150};
// The hand leans a little, its wrist toward the side it came from.
constexpr float kHandLean = -20;
}  // namespace

void IdleCue::start() {
    started_ = true;
    idle_ = 0;
    // Starts full, so the first cue is heard as soon as it shows.
    sinceSound_ = kSoundEvery;
    touchesSeen_ = director().touches().touchesBegun();
}

void IdleCue::tick(double dt, bool playing) {
    if (!started_)
        return;
    const TouchDispatcher& touches = director().touches();
    // Comparing counts also catches a tap that began and ended between two ticks, when no finger
    // is down any more.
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
    // Asked again each frame past the wait, so the cue moves on when the answer changes and ends
    // when it is null.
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
    // Read before the bounce starts, and only with no cue on: a tool in mid-swell would give a
    // wrong resting size. At scale 1 it swells to 1.18, then to 1.072, in a round of 1.5 s.
    restingScale_ = tool->scaleX();
    const float s = restingScale_, big = float(restingScale_ * kSwell);
    auto bounce = RepeatForever::create([s, big] {
        return Sequence::create({ScaleTo::create(0.25, big), ScaleTo::create(0.25, s),
                                 ScaleTo::create(0.15, float(s + (big - s) * 0.4)),
                                 ScaleTo::create(0.15, s), DelayTime::create(0.7)});
    });
    // Kept so that stop() can end this one action and leave others on the tool alone.
    bounce_ = bounce;
    tool->runAction(bounce);
    if (wayOf_ && layer_)
        if (const std::optional<HandWay> way = wayOf_(tool))
            showWay(*way);
}

void IdleCue::showWay(const HandWay& way) {
    // Made once and then reused; the pointer does not own the hand, its parent layer_ does.
    if (!m_pIdleHand) {
        auto hand = Sprite::createFromFile("idle_hand.png");
        hand->setName("m_pIdleHand");
        hand->setAnchorPoint(kFingertip);
        layer_->addChild(hand, kHandZ);
        m_pIdleHand = hand.get();
    }
    Sprite* hand = m_pIdleHand;
    hand->stopAllActions();
    hand->setScaleX(way.mirrored ? -way.scale : way.scale);
    hand->setScaleY(way.scale);
    hand->setRotation(way.mirrored ? -kHandLean : kHandLean);
    hand->setPosition(way.from);
    hand->setOpacity(0);
    hand->setVisible(true);
    const Vec2 from = way.from, to = way.to;
    // Each round puts the hand back at `from` while it is faded out, so the jump is not seen. A
    // round takes 2.2 s.
    hand->runAction(RepeatForever::create([hand, from, to] {
        return Sequence::create({CallFunc::create([hand, from] { hand->setPosition(from); }),
                                 FadeIn(kHandAppear), MoveTo::create(kHandTravel, to),
                                 DelayTime::create(kHandRest), FadeOut(kHandFade),
                                 DelayTime::create(kHandPause)});
    }));
}

void IdleCue::stop() {
    if (!showing_)
        return;
    showing_->stopAction(bounce_.get());
    bounce_ = nullptr;
    // The bounce may have been cut off at any size, so the scale is reset after it is stopped.
    showing_->setScale(restingScale_);
    showing_ = nullptr;
    if (m_pIdleHand) {
        m_pIdleHand->stopAllActions();
        m_pIdleHand->setVisible(false);
    }
}

}  // namespace game
