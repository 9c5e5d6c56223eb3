/*
 * Runs a scene of four separate tasks on a girl: setting two feathers, pulling three stuck things
 * off, sewing two tears, and cutting a shoe loose to put it on her foot. Constant tables describe
 * the tools, marks and points to TreatmentScene, and the overrides here turn picks, moves and
 * releases into progress. That progress lives in sprite visibility and in a few small state
 * fields, which taskDone and toolTask read back. InitScene has to run before the touch and tool
 * methods, since they use the sprites unchecked.
 */
#include "game/stages/girl/LittleGirl.h"

#include <string>

#include "engine/core/Actions.h"
#include "game/app/Layout.h"
#include "game/app/SceneFactory.h"
#include "game/stageframe/Sound.h"

using namespace engine;
using game::Layout;
using game::Offset;
using game::TouchEndStep;

// 0 means the scissors are at rest, 1 that they wait for the second half of a snip.
int LittleGirl::s_nSnipState = 0;
// Static because the constant kGirl holds its address, so the counters are shared by every
// LittleGirl.
game::FaceCounters LittleGirl::s_face;

namespace {

using game::Expression;
using game::stageMember;

// The values follow the order of the entries in kTools, so a tool added or moved in one has to
// change in the other.
enum Tool { kScissors, kTweezers, kThread, kFeather };

// Scissors and tweezers carry a tip because toolMoved works with toolTip for them. Thread and
// feather are matched by their picture's box or position and give none.
const game::ToolDesc kTools[4] = {
    {.name = "m_pScissors",
     .shelf = stageMember(&LittleGirl::m_pScissors),
     .copy = stageMember(&LittleGirl::m_pScissorsMove),
     .shelfFrame = "jianzi.png",
     .copyFrame = "jianzi_.png",
     .at = {0.0133333, -0.267956},
     .tip = {-0.432584, 0.0760869},
     .arrow = {-0.324723, 0.353186}},
    {.name = "m_pTweezers",
     .shelf = stageMember(&LittleGirl::m_pTweezers),
     .copy = stageMember(&LittleGirl::m_pTweezersMove),
     .shelfFrame = "jiazi2.png",
     .copyFrame = "jiazi2_.png",
     .at = {0.0266667, 0.186924},
     .tip = {-0.427778, -0.0423729},
     .arrow = {0.284133, -0.123269},
     .expression = Expression::Pain},
    {.name = "m_pThread",
     .shelf = stageMember(&LittleGirl::m_pThread),
     .copy = stageMember(&LittleGirl::m_pThreadMove),
     .shelfFrame = "xiantou.png",
     .copyFrame = "xiantou_.png",
     .at = {0.0266667, -0.0174954},
     .arrow = {0.245387, -0.224377}},
    {.name = "m_pFeather",
     .shelf = stageMember(&LittleGirl::m_pFeather),
     .copy = stageMember(&LittleGirl::m_pFeatherMove),
     .shelfFrame = "yumao.png",
     .copyFrame = "yumao_.png",
     .at = {0.0266667, 0.402394},
     .arrow = {0.278598, 0.271468}},
};

// The shoe is taken back to its landing spot from here, as part of ToolsTouchEnd.
constexpr TouchEndStep kTouchEnd[] = {TouchEndStep::NormalAction, TouchEndStep::ToolsTouchEnd,
                                      TouchEndStep::HideArrowUpright, TouchEndStep::ArrowRun};

// Markers of the feathers, the stuck things, the tears and the shoe, each level with its tool.
constexpr double kMarkX = 0.453333;
// Shelf points of the task markers, by task.
constexpr game::Offset kMarks[] = {
    {kMarkX, 0.391344}, {kMarkX, 0.157459}, {kMarkX, -0.072744}, {kMarkX, -0.302947}};
// The order the tasks are checked in each frame.
constexpr int kTaskOrder[] = {4, 2, 3, 1};

const game::TreatmentDesc kGirl = {
    .frame = {3, 80, true},
    .particlesBeforeWelcome = false,
    .welcome = "tuxiang2.png",
    .shelf = {.frame = "zhiwujia2.png", .z = 6},
    .tools = kTools,
    .marks = kMarks,
    .flyStar = {0.108696, 0.23},
    .taskOrder = kTaskOrder,
    .mouth = {"zui2.png", "zui2_.png", "zui2__.png"},
    .eyebrow = {"meimao2.png", "meimao2_.png", "meimao2__.png"},
    .eyelid = {nullptr, nullptr, nullptr},
    .painEyebrowLast = 1,
    .touchEnd = kTouchEnd,
    .counters = &LittleGirl::s_face,
};

// Things on the tray keep the z one above the tray's.
const game::TrayDesc kTray = {
    .tool = kTweezers,
    .openFrame = "jiazi2_.png",
    .closedFrame = "jiazi2__.png",
    .catchSound = "getxiangjiao.wav",
};

// Background points.
constexpr Offset kLanding = {-0.154982, -0.32964};
// Used twice, as the place of the hidden m_pShoeOn and as the target dragShoe tests, so the worn
// shoe appears exactly where the dragged one snaps.
constexpr Offset kFoot = {0.0332103, -0.418283};
// Lies midway between the eyes across: (-0.00184502 + 0.201107) / 2 = 0.099631. EyeAction measures
// the gaze from here.
constexpr Offset kFace = {0.099631, 0.0180055};
constexpr Offset kEyeLeft = {-0.00184502, 0.0204986};
constexpr Offset kEyeRight = {0.201107, 0.0204986};
// The twig's picture carries a clear margin on its right, toward the girl, that makes it 48 dp
// wide for a child's scissors on a 9:20 phone, where the twig's own left edge is the window's;
// its point sits as far right of the old one, so the twig is drawn where it always was.
constexpr Offset kTwig = {-0.285978 + 35.0 / 1536, 0.351801};
constexpr Offset kShoeArrow = {0.130996, -0.375346};
constexpr Offset kStitchStart = {-0.130996, -0.099723};

// The needle's checkpoints, and what reaching each one does to the close-up.
struct StitchRow {
    // The point the needle has to come near before the row takes effect.
    Offset checkpoint;
    const char* tearFrame;
    int flip;  // the needle's x scale and the stitch's y scale: -v, v, or 0 unchanged
    // Where the stitch moves once the checkpoint is reached, passed through stitchPoint.
    Offset stitchAt;
};
// Rows are used strictly in order, m_nStitchStep being the index. The last one puts back the first
// tear frame and the starting stitch point, and row four has already returned both scales to v, so
// the second tear opens on the same picture as the first.
constexpr StitchRow kStitches[5] = {
    {{-0.116236, -0.0512465}, "yifushangkou2.png", -1, {-0.0553505, -0.0789474}},
    {{0.0092251, -0.113573}, "yifushangkou3.png", 1, {0.0258303, -0.0567867}},
    {{0.0442804, 0.0277009}, "yifushangkou4.png", -1, {0.121771, -0.0304709}},
    {{0.190037, -0.0623268}, "yifushangkou5.png", 1, {0.219557, 0}},
    {{0.247232, 0.0526316}, "yifushangkou1.png", 0, kStitchStart},
};

constexpr double kFlight = 0.5;  // seconds of a feather's flight and of the shoe's fall

}  // namespace

RefPtr<Scene> LittleGirl::scene() {
    return game::sceneWithLayer<LittleGirl>();
}

LittleGirl::LittleGirl() : TreatmentScene(kGirl), tray_(*this, kTray, m_nHoldIndex, m_pItemArray) {}

// ---- Scene graph ----------------------------------------------------------------------------

Sprite* LittleGirl::addPart(const char* frame, const char* name, int z, Offset at, float rotation) {
    auto s = Sprite::createFromFrame(frame);
    s->setName(name);
    s->setScale(float(Layout::current().v));
    s->setPosition(backgroundPoint(at.kx, at.ky));
    s->setRotation(rotation);
    addChild(s, z);
    return s.get();
}

// Takes no point: these pictures are centred at scale v and must therefore be drawn to line up
// with the background by themselves.
Sprite* LittleGirl::addWhole(const char* picture, const char* name, int z) {
    const Layout L = Layout::current();
    auto s = Sprite::createFromFile(picture);
    s->setName(name);
    s->setScale(float(L.v));
    s->setPosition(L.centre());
    addChild(s, z);
    return s.get();
}

// Shifts a background point 60v to the right, which is 30 units when v is 0.5. Each placement of
// the stitch has to go through here to stay in line.
Vec2 LittleGirl::stitchPoint(Offset at) const {
    const Vec2 p = backgroundPoint(at.kx, at.ky);
    return {float(p.x + 60 * Layout::current().v), p.y};
}

void LittleGirl::InitScene() {
    const Layout L = Layout::current();
    m_pItemArray.clear();

    addBackground("beijing3.png");
    addShade();
    addShelfWithTools();
    m_pTray = tray_.addTray();

    m_pGirl = addWhole("xiaonvhai.png", "m_pGirl", 2);
    m_pEyebrow = addPart("meimao2.png", "m_pEyebrow", 3, {0.099631, 0.0817174});
    m_pMouth = addPart("zui2.png", "m_pMouth", 3, {0.099631, -0.0567867});
    m_pEyeLeft = addPart("yanzhu2.png", "m_pEyeLeft", 3, kEyeLeft);
    m_pEyeRight = addPart("yanzhu2.png", "m_pEyeRight", 3, kEyeRight);
    m_pHair = addWhole("toufa.png", "m_pHair", 3);
    m_pHeadscarf = addPart("toujin.png", "m_pHeadscarf", 4, {0, 0});  // the centre
    // The spots are built in their final place and turn but hidden. Visibility is the record of a
    // placed feather, read by toolMoved, toolTaskBegun and taskDone.
    m_pFeatherSpot1 = addPart("yumao_.png", "m_pFeatherSpot1", 3, {0.0405904, 0.256233}, -10);
    m_pFeatherSpot1->setVisible(false);
    m_pFeatherSpot2 = addPart("yumao_.png", "m_pFeatherSpot2", 3, {0.230627, 0.235457}, 40);
    m_pFeatherSpot2->setVisible(false);

    const Offset items[3] = {{0.208487, 0.191136}, {0.214022, -0.16482}, {0.0184502, -0.414127}};
    Sprite** itemMembers[3] = {&m_pItem1, &m_pItem2, &m_pItem3};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "m_pItem" + std::to_string(i + 1);
        *itemMembers[i] = addPart("xiangjiao.png", name.c_str(), 5, items[i]);
        // The list holds the same sprites in the same order as the members, so index 0 is
        // m_pItem1.
        m_pItemArray.push_back(*itemMembers[i]);
    }
    m_pTear1 = addPart("yifushangkou.png", "m_pTear1", 3, {0.186347, -0.264543});
    m_pTear2 = addPart("yifushangkou.png", "m_pTear2", 3, {0.00553505, -0.184211});
    m_pTwig = addPart("shuzhi3.png", "m_pTwig", 3, kTwig);
    m_pShoe = addPart("xie2.png", "m_pShoe", 4, {-0.182657, 0.314404}, -45);
    m_pShoeOn = addPart("xie1.png", "m_pShoeOn", 4, kFoot);
    m_pShoeOn->setVisible(false);

    // z 20 to 23 lifts the sewing close-up over the girl and the shelf, with the needle on top. It
    // is built once, hidden, and reused for both tears.
    m_pSewBack = addWhole("diceng.png", "m_pSewBack", 20);
    m_pMagnifier = addWhole("fangdajing.png", "m_pMagnifier", 22);
    m_pTearZoom = addPart("yifushangkou1.png", "m_pTearZoom", 21, {0.0645756, -0.0304709});
    m_pStitch = addPart("zhentou1.png", "m_pStitch", 22, {0, 0}, -20);
    // The {0, 0} given to addPart is provisional, here and for the needle, since neither starts at
    // a plain background point.
    m_pStitch->setPosition(stitchPoint(kStitchStart));
    m_pNeedle = addPart("zhen.png", "m_pNeedle", 23, {0, 0}, 70);
    m_pNeedle->setPosition({float(L.W / 4), float(L.H / 2)});
    // Moves the point that follows the finger, and about which the needle turns, to a fifth of the
    // picture's height from its bottom.
    m_pNeedle->setAnchorPoint({0.5f, 0.2f});
    for (Sprite* s : {m_pSewBack, m_pMagnifier, m_pTearZoom, m_pStitch, m_pNeedle})
        s->setVisible(false);

    addMarkersAndArrow();
    NormalAction();
}

// Shoe state 0 is hanging in the twig, 1 falling, 2 waiting on the ground, 3 on the foot.
// m_nSewTear and m_nFeatherSpot are 0 when idle, otherwise 1 or 2 for the tear in close-up or the
// feather's target. m_nStitchStep runs from 0 to 4.
void LittleGirl::resetStageFlags() {
    m_nShoeState = 0;
    m_nSewTear = 0;
    m_nStitchStep = 0;
    m_nFeatherSpot = 0;
}

void LittleGirl::releaseLists() {
    TreatmentScene::releaseLists();
    // The list holds plain pointers to child sprites, so it must not outlive them.
    m_pItemArray.clear();
}

// ---- Touches --------------------------------------------------------------------------------

void LittleGirl::touchBeganStage(Vec2 p) {
    // The needle and the fallen shoe win over a shelf tool under the same finger.
    if (m_nSewTear > 0 && m_pNeedle->boundingBox().contains(p))
        m_nToolIndex = kNeedle;
    // State 2 alone lets the shoe be taken, so a touch during its fall does nothing to it.
    if (m_nShoeState == 2 && m_pShoe->boundingBox().contains(p)) {
        HappyAction();
        m_nToolIndex = kShoe;
        // The hop repeats without end and would go on shifting the shoe while the finger drags it.
        m_pShoe->stopAllActions();
        showArrow(kShoeArrow, false);
    }
}

void LittleGirl::touchMovedStage(Vec2 p) {
    EyeAction(p);
    if (m_nSewTear > 0 && m_nToolIndex == kNeedle)
        stitch(p);
    if (m_nShoeState == 2 && m_nToolIndex == kShoe)
        dragShoe(p);
}

// Handles a shoe let go away from the foot. One that reached the foot is already in state 3 and is
// left alone, and so is the needle, which stays where it was dropped.
void LittleGirl::heldItemReleased(int held) {
    if (held != kShoe || m_nShoeState != 2)
        return;
    // The hop is made of relative moves, so the shoe has to be back on its landing spot before it
    // starts.
    m_pShoe->setPosition(backgroundPoint(kLanding.kx, kLanding.ky));
    hop();
}

// Shifts both pupils toward the finger by 0.011 of its distance from the face. With H = 1000, a
// touch 250 to the right gives 250 / 500 * 5.5 = 2.75. The shift is added to the rest points, not
// to the present position, so it does not build up, and it has no upper limit.
void LittleGirl::EyeAction(Vec2 p) {
    const Layout L = Layout::current();
    const Vec2 face = backgroundPoint(kFace.kx, kFace.ky);
    const double k = 0.0055 * L.H, half = L.H / 2;
    const double dx = (p.x - face.x) / half * k, dy = (p.y - face.y) / half * k;
    const Vec2 left = backgroundPoint(kEyeLeft.kx, kEyeLeft.ky);
    const Vec2 right = backgroundPoint(kEyeRight.kx, kEyeRight.ky);
    m_pEyeLeft->setPosition({float(left.x + dx), float(left.y + dy)});
    m_pEyeRight->setPosition({float(right.x + dx), float(right.y + dy)});
}

// ---- Tools ----------------------------------------------------------------------------------

game::ToolFreeze LittleGirl::toolFreeze() const {
    // Both fields must return to 0 for the tools to work again: stitch() clears the first after
    // the fifth checkpoint, GetYuMaoEnd the second when the feather lands.
    return m_nSewTear != 0 || m_nFeatherSpot != 0 ? game::ToolFreeze::All : game::ToolFreeze::None;
}

// True from the first finished part on, and still true when the whole task is done. The scissors
// have a single cut, so they fall through to false.
bool LittleGirl::toolTaskBegun(int nTool) const {
    switch (nTool) {
        case kTweezers:
            return tray_.anyDelivered();
        case kThread:
            return !m_pTear1->isVisible() || !m_pTear2->isVisible();
        case kFeather:
            return m_pFeatherSpot1->isVisible() || m_pFeatherSpot2->isVisible();
    }
    return false;
}

// The numbers are the ones taskDone switches on, and they pick the entries of kMarks counted from
// 1. 0 means no task.
int LittleGirl::toolTask(int nTool) const {
    switch (nTool) {
        case kScissors:
            // Once the twig is cut, the shoe (not a tool) is what is left of that task.
            return m_nShoeState == 0 ? 4 : 0;
        case kTweezers:
            return 2;
        case kThread:
            return 3;
        default:
            return 1;
    }
}

void LittleGirl::toolPicked(int nTool) {
    if (nTool == kScissors) {
        // Once the twig is cut the scissors are only something to wave about.
        if (m_nShoeState != 0)
            return;
        // Half a turn from the -45 that cutTwig sets when the shoe takes over the arrow.
        m_pArrow->setRotation(135);
    }
    TreatmentScene::toolPicked(nTool);
}

void LittleGirl::toolMoved(int nTool, Vec2) {
    switch (nTool) {
        case kScissors:
            // cutTwig leaves state 0 at once, so further moves over the twig do not cut again.
            if (m_nShoeState == 0 && m_pTwig->boundingBox().contains(toolTip(kScissors)))
                cutTwig();
            break;
        case kTweezers:
            tray_.move(toolTip(kTweezers));
            break;
        case kThread:
            // The test is whether the tear's centre lies in the thread's box. Leaving the loop at
            // the first match keeps two tears from opening in one move.
            for (int tear = 1; tear <= 2; ++tear) {
                Sprite* t = tear == 1 ? m_pTear1 : m_pTear2;
                if (m_pThreadMove->boundingBox().contains(t->position()) && t->isVisible() &&
                    m_pThreadMove->isVisible()) {
                    openSewing(tear);
                    break;
                }
            }
            break;
        case kFeather:
            // Tested the other way round from the thread: the feather's position has to lie in the
            // box of a spot that is still hidden, and so still empty.
            for (int place = 1; place <= 2; ++place) {
                Sprite* spot = featherSpot(place);
                if (spot->boundingBox().contains(m_pFeatherMove->position()) &&
                    !spot->isVisible() && m_pFeatherMove->isVisible()) {
                    game::playEffect("getM&X.mp3");
                    hideArrow();
                    // Set before GetYuMao, which reads it to choose the path. It also makes
                    // toolFreeze hold all tools during the flight.
                    m_nFeatherSpot = place;
                    GetYuMao();
                    break;
                }
            }
            break;
    }
}

void LittleGirl::toolReleased(int nTool) {
    switch (nTool) {
        case kTweezers:
            putBack(nTool);
            tray_.release();
            break;
        case kFeather:
            // In flight it finds its own way back.
            if (m_nFeatherSpot == 0)
                putBack(nTool);
            break;
        default:
            putBack(nTool);
            break;
    }
}

// ---- Shoe -----------------------------------------------------------------------------------

void LittleGirl::cutTwig() {
    const float v = float(Layout::current().v);
    game::playEffect("jianzi.mp3");
    JianDaoAction();
    hideArrow();
    m_pArrow->setRotation(-45);
    ArrowRun();
    // Bars a second cut and keeps the shoe from being taken until XieZiDropEnd moves on to state
    // 2. The twig cannot serve as the sign, since it fades out without being hidden.
    m_nShoeState = 1;
    const auto bump = MoveBy::create(0.1, {0, 10 * v});
    // Half a second of fall and a bump of 0.1 s up and 0.1 s down put XieZiDropEnd at 0.7 s. The
    // separate turn from -45 to 0 ends with the fall, so the shoe bumps upright.
    m_pShoe->runAction(
        Sequence::create({MoveTo::create(kFlight, backgroundPoint(kLanding.kx, kLanding.ky)), bump,
                          bump->reverse(), CallFunc::create([this] { XieZiDropEnd(); })}));
    m_pShoe->runAction(RotateTo::create(kFlight, 0));
    m_pTwig->runAction(MoveTo::create(kFlight, {m_pTwig->position().x, 0}));
    m_pTwig->runAction(FadeOut(kFlight));
}

// One snip takes two calls: the first changes the frame and books the second 0.2 s later, which
// changes it back and clears the state.
void LittleGirl::JianDaoAction() {
    if (s_nSnipState == 0) {
        m_pScissorsMove->setSpriteFrame("jianzi__.png");
        m_pScissorsMove->runAction(Sequence::create(
            {DelayTime::create(0.2), CallFunc::create([this] { JianDaoAction(); })}));
        s_nSnipState = 1;
    } else if (s_nSnipState == 1) {
        m_pScissorsMove->setSpriteFrame("jianzi_.png");
        s_nSnipState = 0;
    }
}

void LittleGirl::XieZiDropEnd() {
    m_nShoeState = 2;
    hop();
}

// One round lasts 0.9 s, four moves of 0.1 s and a pause of 0.5 s, and ends at the height it
// began, so the shoe does not drift. v is captured by value because the lambda is used after this
// method returns.
void LittleGirl::hop() {
    const float v = float(Layout::current().v);
    m_pShoe->runAction(RepeatForever::create([v] {
        const auto up = MoveBy::create(0.1, {0, 10 * v});
        const auto again = MoveBy::create(0.1, {0, 10 * v});
        return Sequence::create(
            {up, up->reverse(), again, again->reverse(), DelayTime::create(0.5)});
    }));
}

// The foot point has to lie in the shoe's box, so the finger itself need not reach it. State 3
// then ends the drag, as touchMovedStage and heldItemReleased both ask for 2, and completes task
// 4.
void LittleGirl::dragShoe(Vec2 p) {
    m_pShoe->setPosition(p);
    const Vec2 foot = backgroundPoint(kFoot.kx, kFoot.ky);
    if (!m_pShoe->boundingBox().contains(foot))
        return;
    game::playEffect("getM&X.mp3");
    hideArrow();
    m_pShoe->setPosition(foot);
    m_pShoeOn->setVisible(true);
    m_pShoe->setVisible(false);
    m_nShoeState = 3;
}

// ---- Sewing ---------------------------------------------------------------------------------

void LittleGirl::openSewing(int tear) {
    hideArrow();
    // From here touchBeganStage lets the needle be taken and toolFreeze holds the shelf tools.
    m_nSewTear = tear;
    putBack(kThread);
    for (Sprite* s : {m_pSewBack, m_pMagnifier, m_pTearZoom, m_pNeedle, m_pStitch})
        s->setVisible(true);
    // The last close-up may still be fading out; its end would hide this one.
    for (Sprite* s : {m_pSewBack, m_pMagnifier, m_pTearZoom, m_pNeedle}) {
        s->stopAllActions();
        // A finished fade leaves the sprites fully transparent, so making them visible is not
        // enough for the second tear.
        s->setOpacity(255);
    }
}

// Builds a square of 80v around the needle and asks whether the current checkpoint is inside. With
// v = 0.5 and the needle at (300, 200) it spans 280 to 320 across and 180 to 220 up. m_nStitchStep
// must be within 0 to 4.
bool LittleGirl::IsZhenMoveCorrect(Vec2 p) const {
    const float v40 = float(40 * Layout::current().v), v80 = float(80 * Layout::current().v);
    const Offset c = kStitches[m_nStitchStep].checkpoint;
    return Rect(p.x - v40, p.y - v40, v80, v80).contains(backgroundPoint(c.kx, c.ky));
}

// Follows the finger and takes at most one checkpoint per move, so a fast drag past a point does
// not count and the later ones wait for it.
void LittleGirl::stitch(Vec2 p) {
    m_pNeedle->setPosition(p);
    if (!IsZhenMoveCorrect(p))
        return;
    game::playEffect("clothget.mp3");
    // Taken before the step advances, so the frame, the flip and the stitch point belong to the
    // checkpoint just reached.
    const StitchRow& row = kStitches[m_nStitchStep];
    const float v = float(Layout::current().v);
    m_pTearZoom->setSpriteFrame(row.tearFrame);
    if (row.flip != 0) {
        m_pNeedle->setScaleX(row.flip * v);
        m_pStitch->setScaleY(row.flip * v);
    }
    m_pStitch->setPosition(stitchPoint(row.stitchAt));
    // After step 4 this wraps to 0, which both signals that the tear is finished and sets the
    // start for the next one.
    m_nStitchStep = (m_nStitchStep + 1) % 5;
    if (m_nStitchStep != 0)
        return;
    m_pTearZoom->setVisible(false);
    m_pStitch->setVisible(false);
    for (Sprite* s : {m_pSewBack, m_pMagnifier, m_pNeedle})
        s->runAction(Sequence::create(
            {FadeOut(1.0), CallFuncN::create([this](Node* n) { GetActionEnd(n); })}));
    (m_nSewTear == 1 ? m_pTear1 : m_pTear2)->setVisible(false);
    // Cleared after the line above has used it to choose the tear. From then on moves of the
    // fading needle are ignored and the tools are free.
    m_nSewTear = 0;
}

// ---- Feathers -------------------------------------------------------------------------------

Sprite* LittleGirl::featherSpot(int place) const {
    return place == 1 ? m_pFeatherSpot1 : m_pFeatherSpot2;
}

void LittleGirl::GetYuMao() {
    // The curve leaves up and to the left of the feather and comes in from above and to the right
    // of the spot. With u = v = 0.5, spot 1 puts the control points 250 units out on each axis, a
    // wide swing, and spot 2 only 10, nearly a straight line.
    const Layout L = Layout::current();
    const double d = m_nFeatherSpot == 1 ? 500 : 20;
    const Vec2 from = m_pFeatherMove->position();
    const Vec2 to = featherSpot(m_nFeatherSpot)->position();
    const BezierConfig path{{float(from.x - d * L.u), float(from.y + d * L.v)},
                            {float(to.x + d * L.u), float(to.y + d * L.v)},
                            to};
    m_pFeatherMove->runAction(Sequence::create(
        {BezierTo::create(kFlight, path), CallFunc::create([this] { GetYuMaoEnd(); })}));
    m_pFeatherMove->runAction(RotateTo::create(kFlight, 720));
}

void LittleGirl::GetYuMaoEnd() {
    // The spot is shown before the index is cleared, since the index is what names it.
    featherSpot(m_nFeatherSpot)->setVisible(true);
    m_nFeatherSpot = 0;
    putBack(kFeather);
    // Upright again, so that the next flight turns twice as well: the turn ends in this same
    // frame and would put its 720 back after the reset.
    m_pFeatherMove->stopAllActions();
    m_pFeatherMove->setRotation(0);
}

// ---- Stuck things ---------------------------------------------------------------------------

void LittleGirl::GetChongZi(int index) {
    tray_.drop(index);
}

// ---- Per frame ------------------------------------------------------------------------------

bool LittleGirl::taskDone(int k) {
    // Reads each answer from the scene itself, with no separate counters to keep in step. Tasks 2
    // and 3 are done when their sprites are hidden, task 1 when both of its sprites show. An
    // unknown k is never done.
    switch (k) {
        case 1:
            return m_pFeatherSpot1->isVisible() && m_pFeatherSpot2->isVisible();
        case 2:
            return !m_pItem1->isVisible() && !m_pItem2->isVisible() && !m_pItem3->isVisible();
        case 3:
            return !m_pTear1->isVisible() && !m_pTear2->isVisible();
        case 4:
            return m_nShoeState == 3;
    }
    return false;
}

// Adds this scene's fields to those of the base. A key already used there would be overwritten, so
// the names have to stay distinct.
nlohmann::json LittleGirl::state() const {
    nlohmann::json out = TreatmentScene::state();
    out["m_nShoeState"] = m_nShoeState;
    out["m_nHoldIndex"] = m_nHoldIndex;
    out["m_nSewTear"] = m_nSewTear;
    out["m_nStitchStep"] = m_nStitchStep;
    out["m_nFeatherSpot"] = m_nFeatherSpot;
    return out;
}
