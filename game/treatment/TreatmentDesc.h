#pragma once
// What a treatment stage tells the core about itself: its tools, its shelf, its markers and the
// order its tasks are checked in, its face and the steps of a touch's end.
#include <span>

#include "engine/core/Sprite.h"
#include "game/stageframe/StageLayer.h"
#include "game/treatment/FaceAnimation.h"

namespace game {

// The steps a stage takes when a touch ends, in its own order.
enum class TouchEndStep {
    StopEffects,
    HideArrow,
    HideArrowUpright,  // hidden and turned back to its usual lean (-45 degrees, or 45 turned over)
    ArrowRun,
    ToolsTouchEnd,
    NormalAction,
    StageSteps,
};

// A place given as offsets from a picture's centre, in fractions of its width and height.
struct Offset {
    double kx = 0, ky = 0;
};

enum class Expression { None, Happy, Pain };

class TreatmentScene;
using StageMember = engine::Sprite* TreatmentScene::*;

// A stage's own sprite member, for the tables of its description.
template <class Stage>
StageMember stageMember(engine::Sprite* Stage::*member) {
    return static_cast<StageMember>(member);
}

// One shelf tool and its dragged copy. The copy's node is named after the tool with "Move".
struct ToolDesc {
    const char* name;  // the shelf tool's member name
    StageMember shelf;
    StageMember copy;
    const char* shelfFrame;
    const char* copyFrame;
    Offset at;        // shelf point; its two numbers are also the copy's first layer position
    Offset tip = {};  // the working end of the copy, in fractions of its drawn size
    Offset arrow;     // background point of the hint shown when the tool is picked up
    const char* sound = nullptr;  // played when it is picked up
    bool soundLoops = false;
    Expression expression = Expression::Happy;
};

struct ShelfDesc {
    const char* frame;
    int z;
    // Hanging from the window's top-left corner; otherwise standing in the bottom-left one. The
    // markers' stars are then aimed from the shelf's bottom.
    bool hangs = false;
};

struct TreatmentDesc {
    StageFrameDesc frame;
    bool particlesBeforeWelcome;  // the set-up order after InitScene
    const char* welcome;          // picture of the welcome panel
    ShelfDesc shelf;
    std::span<const ToolDesc> tools;  // one task and one marker per tool
    std::span<const Offset> marks;    // shelf points of the markers, one per task
    Offset flyStar;                   // shelf point whose numbers place the star before it flies
    bool flyStarScaled = false;       // drawn at scale u rather than 1
    std::span<const int> taskOrder;   // the order isGetStar checks the tasks in (1-based)
    FaceFrames mouth;
    FaceFrames eyebrow;
    FaceFrames eyelid;    // all null for a patient without eyelids
    int painEyebrowLast;  // the frame (1 "_", 2 "__") the pain expression's eyebrows end on
    std::span<const TouchEndStep> touchEnd;
    FaceCounters* counters;  // the stage class's own

    // One marker and one place in the check order for each tool.
    bool fitsItsTools() const {
        return marks.size() == tools.size() && taskOrder.size() == tools.size();
    }
};

// What the held shelf tool does on a move while the stage has it frozen.
enum class ToolFreeze {
    None,   // the copy follows the finger and the tool acts
    Still,  // the copy stays where it is; the tool still acts
    All,    // the copy stays and the tool does nothing
};

}  // namespace game
