#pragma once
// A patient's face: the mouth, the eyebrows and (where it has them) the eyelids, each stepping
// through the frames of the expression it shows, normal, happy or pain, and the blink.
#include "engine/core/Sprite.h"

namespace game {

// A face part's step counters, one per expression (normal, happy, pain), and the blink's. They
// belong to a stage class, not to a scene: a new scene of the stage goes on from where the last
// one left them.
struct FaceCounters {
    int mouth[3] = {0, 0, 0};
    int eyebrow[3] = {0, 0, 0};
    int eyelid = 0;
};

// Frames of a face part: base, "_" and "__".
using FaceFrames = const char* [3];

struct FaceDesc {
    const FaceFrames& mouth;
    const FaceFrames& eyebrow;
    const FaceFrames& eyelid;  // all null for a patient without eyelids
    int painEyebrowLast;       // the frame (1 "_", 2 "__") the pain expression's eyebrows end on
    FaceCounters* counters;    // the stage class's own
};

// The parts are the stage's members, read when an expression starts (the stage builds them after
// the animation is made); the expression is the stage's m_nFaceState.
struct FaceParts {
    engine::Sprite* const& mouth;
    engine::Sprite* const& eyebrow;
    engine::Sprite* const& eyelid;  // null for none
    int& expression;                // 0 normal, 1 happy, 2 pain
};

class FaceAnimation {
  public:
    FaceAnimation(const FaceDesc& desc, const FaceParts& parts) : desc_(desc), parts_(parts) {}

    // Every part starts the expression's first step in the next frame.
    void show(int expression);
    // The next step of each part, each on its own timer.
    void mouthStep();
    void eyebrowStep();
    void eyelidStep();

  private:
    FaceDesc desc_;
    FaceParts parts_;
};

}  // namespace game
