/*
 * Builds a small treatment stage from constant tables and a few overrides. The tables go to
 * TreatmentScene and the tray through the constructor, InitScene puts the nodes on the scene, and
 * the touch hooks append short strings to `calls`. Tests compare those strings literally, so their
 * wording and order are part of the contract.
 */
#include "tests/game/treatment/ProbeStage.h"

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"

using namespace engine;

namespace game::testing {

namespace {

FaceCounters probeFace;

// The position in this array is the tool number, so the order must match the enum Tool in the
// class.
const ToolDesc kTools[2] = {
    {.name = "m_pTweezers",
     .shelf = stageMember(&ProbeStage::m_pTweezers),
     .copy = stageMember(&ProbeStage::m_pTweezersMove),
     .shelfFrame = "jiaZi3.png",
     .copyFrame = "jiaZi3_.png",
     .at = {-0.173913, 0.285882},
     .tip = {-0.435065, 0.0172414},
     .arrow = {0.246154, -0.0900693},
     .expression = Expression::Pain},
    {.name = "m_pIce",
     .shelf = stageMember(&ProbeStage::m_pIce),
     .copy = stageMember(&ProbeStage::m_pIceMove),
     .shelfFrame = "bingKuai.png",
     .copyFrame = "bingKuai.png",
     .at = {-0.173913, -0.38},
     .arrow = {0.338462, 0.0554273},
     .sound = "getMifeng.wav",
     .soundLoops = true},
};

// The order matters: the tool is let go before the stage's own steps, and sounds stop last, so
// touchEndedStage still finds a looping pick-up sound running.
constexpr TouchEndStep kTouchEnd[] = {TouchEndStep::NormalAction, TouchEndStep::ToolsTouchEnd,
                                      TouchEndStep::HideArrow,    TouchEndStep::ArrowRun,
                                      TouchEndStep::StageSteps,   TouchEndStep::StopEffects};

// Shelf points of the task markers, by task.
constexpr Offset kMarks[] = {{0.108696, 0.23}, {0.108696, -0.42}};
// The order the tasks are checked in each frame.
constexpr int kTaskOrder[] = {2, 1};

const TreatmentDesc kProbe = {
    .frame = {5, 80, true},
    .particlesBeforeWelcome = true,
    .welcome = "tuXiang3.png",
    .shelf = {.frame = "zhiWuJia3.png", .z = 2, .hangs = true},
    .tools = kTools,
    .marks = kMarks,
    .flyStar = {0.108696, 0.23},
    .flyStarScaled = true,
    .taskOrder = kTaskOrder,
    .mouth = {"zui3.png", "zui3_.png", "zui3__.png"},
    .eyebrow = {"meiMao3.png", "meiMao3_.png", "meiMao3__.png"},
    .eyelid = {nullptr, nullptr, nullptr},
    .painEyebrowLast = 2,
    .touchEnd = kTouchEnd,
    .counters = &probeFace,
};

const TrayDesc kTray = {
    .tool = ProbeStage::kTweezers,
    .openFrame = "jiaZi3_.png",
    .closedFrame = "jiaZi3__.png",
    .catchSound = "getxiangjiao.wav",
};

// The index here is also the index in m_pItemArray and in the node's name.
constexpr Offset kItems[3] = {{0.2, 0.2}, {0.2, -0.15}, {-0.1, -0.35}};

// Cuts the fraction off instead of rounding: 300.7 gives "300", but 299.99 gives "299".
std::string at(Vec2 p) {
    return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
}

// The copy still points at the one probeFace, so stages made with different numbers share their
// face counters.
TreatmentDesc numbered(int number) {
    TreatmentDesc desc = kProbe;
    desc.frame.number = number;
    return desc;
}

}  // namespace

// The tray is declared after m_nHoldIndex and m_pItemArray, so both are already constructed when
// it receives them. Keep that order in the class.
ProbeStage::ProbeStage(int number)
    : TreatmentScene(numbered(number)), tray(*this, kTray, m_nHoldIndex, m_pItemArray) {}

void ProbeStage::InitScene() {
    const float v = float(Layout::current().v);
    // Item names are numbered from the size of this list, so it has to start empty.
    m_pItemArray.clear();
    addBackground("beiJing5.png");
    addShade();
    addShelfWithTools();
    m_pTray = tray.addTray();
    auto face = [&](const char* frame, const char* name) {
        auto s = Sprite::createFromFrame(frame);
        s->setName(name);
        s->setScale(v);
        s->setPosition(backgroundPoint(0.08, 0.2));
        addChild(s, 3);
        return s.get();
    };
    m_pEyebrow = face("meiMao3.png", "m_pEyebrow");
    m_pMouth = face("zui3.png", "m_pMouth");
    for (const Offset& o : kItems) {
        auto item = Sprite::createFromFrame("xiangjiao.png");
        item->setName("m_pItemArray[" + std::to_string(m_pItemArray.size()) + "]");
        item->setScale(v);
        item->setPosition(backgroundPoint(o.kx, o.ky));
        addChild(item, 5);
        m_pItemArray.push_back(item);
    }
    addMarkersAndArrow();
    NormalAction();
}

// The list holds references of its own, which would keep the items alive after the scene lets go
// of its children.
void ProbeStage::releaseLists() {
    TreatmentScene::releaseLists();
    m_pItemArray.clear();
}

// Once an item has been delivered, picking the tweezers up no longer shows the arrow. The ice
// never counts as begun.
bool ProbeStage::toolTaskBegun(int nTool) const {
    return nTool == kTweezers && tray.anyDelivered();
}

// The tray follows the tip of the tweezers, not the finger, so the point passed in is not used.
void ProbeStage::toolMoved(int nTool, Vec2) {
    calls.push_back("moved " + std::to_string(nTool));
    if (nTool == kTweezers)
        tray.move(toolTip(nTool));
}

void ProbeStage::toolReleased(int nTool) {
    calls.push_back("released " + std::to_string(nTool));
    putBack(nTool);
    if (nTool == kTweezers)
        tray.release();
}

void ProbeStage::heldItemReleased(int n) {
    calls.push_back("own released " + std::to_string(n));
}

// Runs after a tool may have been picked up by the same touch and then overrides its index, so the
// later moves and the release go to the stage's own thing.
void ProbeStage::touchBeganStage(Vec2) {
    if (grabOwnItem)
        m_nToolIndex = kOwnItem;
}

void ProbeStage::touchMovedStage(Vec2) {
    // Only a real tool has a copy to look up. With -1 (nothing held) or kOwnItem the entry is just
    // the index, such as "stage move -1".
    const bool tool = m_nToolIndex >= 0 && m_nToolIndex < tasks();
    calls.push_back("stage move " + std::to_string(m_nToolIndex) +
                    (tool ? " at " + at(toolCopy(m_nToolIndex)->position()) : ""));
}

void ProbeStage::touchEndedStage() {
    auto* recorder = dynamic_cast<RecordingAudio*>(&audio());
    // With an audio backend that does not record, the count reads 0.
    const size_t looping = recorder ? recorder->loopingEffects().size() : 0;
    calls.push_back("stage end, looping " + std::to_string(looping));
}

}  // namespace game::testing
