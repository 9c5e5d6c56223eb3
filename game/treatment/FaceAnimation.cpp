/*
 * Plays each face part as a chain of timed steps read from small tables. show() clears the parts'
 * running actions and starts one chain per part; a step sets or hides the frame, moves its counter
 * on and, after the hold, calls the same step method again. A negative hold ends the chain. The
 * counters live outside the object, in the stage class's FaceCounters, so a chain resumes where
 * the last one was cut off.
 */
#include "game/treatment/FaceAnimation.h"

#include "engine/core/Actions.h"

using namespace engine;

namespace game {

namespace {

// One step of a face part: the frame to show (0 base, 1 "_", 2 "__", or one of the two below) and
// how long to hold it before the next step (negative: the animation stops there).
struct FaceStep {
    int frame;
    double hold;
};
constexpr double kStop = -1;
constexpr int kHidden = -1;  // hide the part
constexpr int kStageFrame =
    -2;  // the frame each stage picks for itself (the pain expression's end)

struct FaceScript {
    const FaceStep* steps;
    int count;
};

constexpr FaceStep kMouthNormal[] = {{0, 0.4}, {2, 10.0}};
// Played through, this shows frame 0 for 0.2 s, then frame 2 for good, and the counter wraps to 0.
// Cut off within the 0.2 s, it leaves the counter at 1, so the next happy face opens on frame 2.
constexpr FaceStep kMouthHappy[] = {{0, 0.2}, {2, kStop}};
constexpr FaceStep kMouthPain[] = {{0, 0.2}, {1, kStop}};
// Indexed by expression, 0 to 2. Each count must equal its table's length, since the counter wraps
// on it.
constexpr FaceScript kMouth[3] = {{kMouthNormal, 2}, {kMouthHappy, 2}, {kMouthPain, 2}};

constexpr FaceStep kEyebrowNormal[] = {{0, 0.2}, {2, 0.2}, {0, 0.8}, {2, 5.0}};
constexpr FaceStep kEyebrowHappy[] = {{0, 0.2}, {1, kStop}};
constexpr FaceStep kEyebrowPain[] = {{0, 0.2}, {kStageFrame, kStop}};
constexpr FaceScript kEyebrow[3] = {{kEyebrowNormal, 4}, {kEyebrowHappy, 2}, {kEyebrowPain, 2}};

// The blink is the same in every expression.
constexpr FaceStep kBlink[] = {{kHidden, 0.1}, {2, 0.1}, {1, 0.1},      {0, 0.1},
                               {1, 0.1},       {2, 0.1}, {kHidden, 2.0}};
// One round lasts 2.6 s, with the lids hidden for 2.1 s of it: the last step's 2.0 and the first's
// 0.1.
constexpr FaceScript kBlinkScript = {kBlink, 7};

void runFaceStep(FaceAnimation* self, Sprite* part, const FaceFrames& frames,
                 const FaceScript& script, int& counter, int lastFrame,
                 void (FaceAnimation::*again)()) {
    const FaceStep step = script.steps[counter];
    const int frame = step.frame == kStageFrame ? lastFrame : step.frame;
    if (frame == kHidden) {
        part->setVisible(false);
    } else {
        part->setSpriteFrame(frames[frame]);
        part->setVisible(true);
    }
    // Moved on before the hold, so a chain stopped while waiting resumes at the following step.
    counter = (counter + 1) % script.count;
    if (step.hold >= 0)
        part->runAction(Sequence::create(
            {DelayTime::create(step.hold), CallFunc::create([self, again] { (self->*again)(); })}));
}

}  // namespace

void FaceAnimation::show(int expression) {
    // Without these stops the old chain would run on beside the new one, both advancing the
    // counters.
    parts_.eyebrow->stopAllActions();
    if (parts_.eyelid)
        parts_.eyelid->stopAllActions();
    parts_.mouth->stopAllActions();
    parts_.expression = expression;
    parts_.eyebrow->runAction(CallFunc::create([this] { eyebrowStep(); }));
    if (parts_.eyelid)
        parts_.eyelid->runAction(CallFunc::create([this] { eyelidStep(); }));
    parts_.mouth->runAction(CallFunc::create([this] { mouthStep(); }));
}

void FaceAnimation::mouthStep() {
    const int e = parts_.expression;
    runFaceStep(this, parts_.mouth, desc_.mouth, kMouth[e], desc_.counters->mouth[e], 0,
                &FaceAnimation::mouthStep);
}

void FaceAnimation::eyebrowStep() {
    const int e = parts_.expression;
    runFaceStep(this, parts_.eyebrow, desc_.eyebrow, kEyebrow[e], desc_.counters->eyebrow[e],
                desc_.painEyebrowLast, &FaceAnimation::eyebrowStep);
}

void FaceAnimation::eyelidStep() {
    runFaceStep(this, parts_.eyelid, desc_.eyelid, kBlinkScript, desc_.counters->eyelid, 0,
                &FaceAnimation::eyelidStep);
}

}  // namespace game
