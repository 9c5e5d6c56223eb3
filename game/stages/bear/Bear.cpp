#include "game/stages/bear/Bear.h"

#include <iterator>
#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "game/app/BeeFlight.h"
#include "game/app/Layout.h"
#include "game/app/SceneFactory.h"
#include "game/stageframe/Sound.h"

using namespace engine;
using game::Layout;
using game::Offset;
using game::TouchEndStep;

game::FaceCounters Bear::s_face;

namespace {

using game::Expression;
using game::stageMember;

enum Tool { kHammer, kIce, kTweezers, kGlove, kTowel };

// The glove's arrow keeps its place beside the hive, which moved right for the shelf's sake.
constexpr double kGloveArrowShift = 0.075;

constexpr double kToolX = -0.173913;
const game::ToolDesc kTools[5] = {
    {.name = "m_pHammer",
     .shelf = stageMember(&Bear::m_pHammer),
     .copy = stageMember(&Bear::m_pHammerMove),
     .shelfFrame = "chuiZi.png",
     .copyFrame = "chuiZi_.png",
     .at = {kToolX, 0.285882},
     .arrow = {0.218462, 0.34642},
     .expression = Expression::Pain},
    {.name = "m_pIce",
     .shelf = stageMember(&Bear::m_pIce),
     .copy = stageMember(&Bear::m_pIceMove),
     .shelfFrame = "bingKuai.png",
     .copyFrame = "bingKuai.png",
     .at = {kToolX, 0.123529},
     .arrow = {0.338462, 0.0554273}},
    {.name = "m_pTweezers",
     .shelf = stageMember(&Bear::m_pTweezers),
     .copy = stageMember(&Bear::m_pTweezersMove),
     .shelfFrame = "jiaZi3.png",
     .copyFrame = "jiaZi3_.png",
     .at = {kToolX, -0.0294118},
     .tip = {-0.435065, 0.0172414},
     .arrow = {0.246154, -0.0900693},
     .expression = Expression::Pain},
    {.name = "m_pGlove",
     .shelf = stageMember(&Bear::m_pGlove),
     .copy = stageMember(&Bear::m_pGloveMove),
     .shelfFrame = "baiShouTao.png",
     .copyFrame = "baiShouTao_.png",
     .at = {kToolX, -0.205882},
     .arrow = {-0.0338462 + kGloveArrowShift, 0.371824},
     .sound = "getMifeng.wav",
     .soundLoops = true},
    {.name = "m_pTowel",
     .shelf = stageMember(&Bear::m_pTowel),
     .copy = stageMember(&Bear::m_pTowelMove),
     .shelfFrame = "maoJin.png",
     .copyFrame = "maoJin_.png",
     .at = {kToolX, -0.38},
     .arrow = {0.4, -0.138568}},
};

// The bear's own steps (the honey and the drip) come before the sounds stop.
constexpr TouchEndStep kTouchEnd[] = {TouchEndStep::NormalAction, TouchEndStep::ToolsTouchEnd,
                                      TouchEndStep::HideArrow,    TouchEndStep::ArrowRun,
                                      TouchEndStep::StageSteps,   TouchEndStep::StopEffects};

// Marker k sits beside the tool that cures ailment k.
constexpr double kMarkX = 0.108696;
// Shelf points of the task markers, by task.
constexpr game::Offset kMarks[] = {
    {kMarkX, 0.23}, {kMarkX, 0.07}, {kMarkX, -0.1}, {kMarkX, -0.25}, {kMarkX, -0.42}};
// The order the tasks are checked in each frame.
constexpr int kTaskOrder[] = {1, 2, 3, 4, 5};

const game::TreatmentDesc kBear = {
    .frame = {5, 80, true},
    .particlesBeforeWelcome = true,
    .welcome = "tuXiang3.png",
    // In front of the bear: on a narrow phone its arm and ear reach over the markers' column.
    .shelf = {.frame = "zhiWuJia3.png", .z = 3, .hangs = true},
    .tools = kTools,
    .marks = kMarks,
    .flyStar = {kMarkX, 0.23},
    .flyStarScaled = true,
    .taskOrder = kTaskOrder,
    .mouth = {"zui3.png", "zui3_.png", "zui3__.png"},
    .eyebrow = {"meiMao3.png", "meiMao3_.png", "meiMao3__.png"},
    .eyelid = {"yanPi3.png", "yanPi3_.png", "yanPi3__.png"},
    .painEyebrowLast = 2,
    .touchEnd = kTouchEnd,
    .counters = &Bear::s_face,
};

// A sting lying on the tray is one above the tray's z.
const game::TrayDesc kTray = {
    .tool = kTweezers,
    .openFrame = "jiaZi3_.png",
    .closedFrame = "jiaZi3__.png",
    .pickSound = "getChongzi.mp3",
    .carryHidesArrow = false,
};

constexpr int kHiveZ = 3, kCarriedHiveZ = 14, kFlyingBeeZ = 15;
// The hive and its swarm stand 0.105 right of the picture's place: on a 9:20 phone the hive
// covered the top of the hammer's slot on the shelf; now it hangs clear of the shelf's edge.
constexpr double kSwarmShift = 0.105;
constexpr Offset kHiveHome = {-0.176923 + kSwarmShift, 0.350058};
// The second patch and its drop sit nearer the middle than the picture has them: at 0.338 most
// of the patch lay beyond the right edge of a 9:20 phone.
constexpr Offset kDripHome = {0.215, -0.208189};
constexpr Offset kHiveArrow = {0.253846, 0.2806};  // shown while the glove holds the hive
constexpr double kWipeSeconds = 5;                 // a whole patch, from fully opaque
constexpr double kMeltSeconds = 3;

// Sprites of the bear's face and ailments, at scale v, placed at background points.
struct BearRow {
    engine::Sprite* Bear::*member;
    const char* frame;
    const char* name;
    int z;
    Offset at;
};
const BearRow kFace[] = {
    {&Bear::m_pEyebrow, "meiMao3.png", "m_pEyebrow", 3, {0.0784615, 0.227797}},
    {&Bear::m_pMouth, "zui3.png", "m_pMouth", 3, {0.0784615, -0.0132641}},
    {&Bear::m_pEyeLeft, "yanZhu3.png", "m_pEyeLeft", 3, {0.0123077, 0.122837}},
    {&Bear::m_pEyeRight, "yanZhu3.png", "m_pEyeRight", 3, {0.146154, 0.122837}},
    {&Bear::m_pNose, "biZi2.png", "m_pNose", 4, {0, 0}},
    {&Bear::m_pEyelid, "yanPi3.png", "m_pEyelid", 3, {0.08, 0.134371}},
    {&Bear::m_pHoney1, "fengMi.png", "m_pHoney1", 5, {0.1, -0.0767013}},
    {&Bear::m_pHoney2, "fengMi_.png", "m_pHoney2", 5, kDripHome},
    {&Bear::m_pHoneyDrip, "fengMi_diluo.png", "m_pHoneyDrip", 4, kDripHome},
    {&Bear::m_pMelon, "xiGua1.png", "m_pMelon", 5, {0.08, 0.250865}},
};
// The bees on the bear's head, by bee number 1 to 3, each at its home: where it goes back to.
const BearRow kHeadBees[3] = {
    {&Bear::m_pBee1, "mifeng.png", "m_pBee1", 6, {0.0538461, 0.246251}},
    {&Bear::m_pBee2, "mifeng1.png", "m_pBee2", 7, {0.192308, 0.223183}},
    {&Bear::m_pBee3, "mifeng2.png", "m_pBee3", 8, {0.269231, 0.107843}},
};

// Sting 3 sits on the inside of the right arm: any further out and, on a phone of 9:20 or
// narrower, the tweezers' tip could not reach it with the finger still on the screen.
constexpr Offset kStings[6] = {{-0.1, 0.032872}, {-0.0692308, -0.140138}, {0.192308, -0.128604},
                               {0.24, -0.11707}, {0.223077, -0.376586},   {0.261538, 0.067474}};

struct BlisterRow {
    Offset at;
    bool turned;  // a negative scale: drawn turned by half a turn
    float rotation;
};
constexpr BlisterRow kBlisters[5] = {{{0.276923, 0.015571}, false, 0},
                                     {{-0.1, 0.00403689}, true, 0},
                                     {{-0.118462, 0.0467128}, true, 15},
                                     {{0.276753, -0.00831026}, false, 45},
                                     {{0.269231, 0.050173}, false, -15}};

struct HiveBeeRow {
    const char* frame;
    int z;
    Offset at;
};
constexpr HiveBeeRow kHiveBees[6] = {{"mifeng1_begin.png", 4, {-0.264615 + kSwarmShift, 0.407621}},
                                     {"mifeng2_begin.png", 5, {-0.146154 + kSwarmShift, 0.404157}},
                                     {"mifeng3_begin.png", 6, {-0.0769231 + kSwarmShift, 0.384527}},
                                     {"mifeng4_begin.png", 7, {-0.153846 + kSwarmShift, 0.338337}},
                                     {"mifeng5_begin.png", 8, {-0.246154 + kSwarmShift, 0.303695}},
                                     {"mifeng6_begin.png", 9, {-0.107692 + kSwarmShift, 0.269053}}};

// The melon's picture after blows 1 to 4 (the fifth makes it vanish).
constexpr const char* kMelonFrames[4] = {"xiGua2.png", "xiGua3.png", "xiGua4.png", "xiGua5.png"};
constexpr int kBlowOnItsWay = 5;  // added to the melon state while a blow is running

std::string listName(const char* list, size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

}  // namespace

RefPtr<Scene> Bear::scene() {
    return game::sceneWithLayer<Bear>();
}

Bear::Bear() : TreatmentScene(kBear), tray_(*this, kTray, m_nHoldIndex, m_pStingArray) {}

// ---- Scene graph ----------------------------------------------------------------------------

Sprite* Bear::addBearSprite(const char* frame, const std::string& name, int z, Offset at) {
    auto s = Sprite::createFromFrame(frame);
    s->setName(name);
    s->setScale(float(Layout::current().v));
    s->setPosition(backgroundPoint(at.kx, at.ky));
    addChild(s, z);
    return s.get();
}

void Bear::InitScene() {
    const Layout L = Layout::current();
    m_pStingArray.clear();
    m_pBlisterArray.clear();
    m_pIceArray.clear();

    addBackground("beiJing5.png");
    addShade();
    addShelfWithTools();

    auto hive = Sprite::createFromFrame("fengChao.png");
    hive->setName("m_pHive");
    hive->setScale(float(L.u));
    hive->setPosition(backgroundPoint(kHiveHome.kx, kHiveHome.ky));
    addChild(hive, kHiveZ);
    m_pHive = hive.get();
    m_pTray = tray_.addTray();

    auto bear = Sprite::createFromFile("xiong.png");
    bear->setName("m_pBear");
    bear->setScale(float(L.v));
    bear->setPosition(L.centre());
    addChild(bear, 2);
    m_pBear = bear.get();

    for (const BearRow& r : kFace)
        this->*r.member = addBearSprite(r.frame, r.name, r.z, r.at);
    for (const BearRow& r : kHeadBees)
        this->*r.member = addBearSprite(r.frame, r.name, r.z, r.at);
    m_pEyelid->setVisible(false);

    for (size_t i = 0; i < std::size(kStings); ++i)
        m_pStingArray.push_back(
            addBearSprite("fengCi.png", listName("m_pStingArray", i), 5, kStings[i]));
    for (size_t i = 0; i < std::size(kBlisters); ++i) {
        const BlisterRow& r = kBlisters[i];
        Sprite* blister = addBearSprite("xuePao.png", listName("m_pBlisterArray", i), 5, r.at);
        if (r.turned)
            blister->setScale(float(-L.v));
        blister->setRotation(r.rotation);
        m_pBlisterArray.push_back(blister);
        Sprite* ice = addBearSprite("bingKuai.png", listName("m_pIceArray", i), 6, r.at);
        ice->setVisible(false);
        m_pIceArray.push_back(ice);
    }

    addMarkersAndArrow();
    NormalAction();

    m_pHiveBeeArray.clear();
    for (size_t i = 0; i < std::size(kHiveBees); ++i) {
        const HiveBeeRow& r = kHiveBees[i];
        m_pHiveBeeArray.push_back(
            addBearSprite(r.frame, listName("m_pHiveBeeArray", i), r.z, r.at));
    }
    MiFengAction();
    FengMiDiLuo();
}

void Bear::releaseLists() {
    TreatmentScene::releaseLists();
    m_pStingArray.clear();
    m_pBlisterArray.clear();
    m_pIceArray.clear();
    m_pHiveBeeArray.clear();
}

Sprite* Bear::headBee(int index) const {
    return this->*kHeadBees[index - 1].member;
}

bool Bear::anyHeadBeeHidden() const {
    return !m_pBee1->isVisible() || !m_pBee2->isVisible() || !m_pBee3->isVisible();
}

RefPtr<Action> Bear::thenGone() {
    return CallFuncN::create([this](Node* n) { GetActionEnd(n); });
}

// ---- Tools ----------------------------------------------------------------------------------

void Bear::toolPicked(int nTool) {
    if (nTool != kHammer) {
        TreatmentScene::toolPicked(nTool);
        return;
    }
    PainAction();
    // Once the first blow has landed the hammer gives no more hints.
    if (m_nMelonState == -1)
        showArrow(toolDesc(kHammer).arrow, false);
}

bool Bear::toolTaskBegun(int nTool) const {
    switch (nTool) {
        case kIce:
            for (int iced : m_nIced)
                if (iced == 1)
                    return true;
            return false;
        case kTweezers:
            return tray_.anyDelivered();
        case kGlove:
            return anyHeadBeeHidden();
        case kTowel:
            return m_pHoney1->opacity() == 0 || m_pHoney2->opacity() == 0;
    }
    return false;
}

game::ToolFreeze Bear::toolFreeze() const {
    // While a bee flies into the hive the glove and the hive stay where they are.
    return m_nBeeIndex == -1 ? game::ToolFreeze::None : game::ToolFreeze::Still;
}

void Bear::toolMoved(int nTool, Vec2) {
    switch (nTool) {
        case kHammer:
            hammerOverMelon();
            break;
        case kIce:
            iceOnBlister();
            break;
        case kTweezers:
            tray_.move(toolTip(kTweezers));
            break;
        case kGlove:
            gloveMoved();
            break;
        case kTowel:
            towelMoved();
            break;
    }
}

void Bear::hammerOverMelon() {
    if (!m_pMelon->boundingBox().contains(m_pHammerMove->position()))
        return;
    hideArrow();
    if (m_nMelonState >= -1 && m_nMelonState <= 3)
        ZaXiGuaAction();
}

void Bear::iceOnBlister() {
    for (size_t i = 0; i < m_pIceArray.size(); ++i) {
        Sprite* ice = m_pIceArray[i].get();
        if (!ice->boundingBox().contains(m_pIceMove->position()) || m_nIced[i] != 0 ||
            !m_pIceMove->isVisible())
            continue;
        // The cube stays on the blister; the tool is back on the shelf, so this touch is done.
        putBack(kIce);
        hideArrow();
        m_nIced[i] = 1;
        game::playEffect("getBingkuai.mp3");
        ice->setVisible(true);
        ice->runAction(FadeOut(kMeltSeconds));
        m_pBlisterArray[i]->runAction(FadeOut(kMeltSeconds));
        return;
    }
}

void Bear::gloveMoved() {
    const Layout L = Layout::current();
    if (m_pHive->boundingBox().contains(m_pGloveMove->position()) && m_nBeeIndex == -1) {
        showArrow(kHiveArrow, anyHeadBeeHidden());
        m_pHive->setPosition(m_pGloveMove->position());
        reorderChild(m_pHive, kCarriedHiveZ);
    }
    const Vec2 hive = m_pHive->position();
    const Vec2 catchAt = {float(hive.x + 50 * L.u), hive.y};
    for (int n = 1; n <= 3; ++n) {
        Sprite* bee = headBee(n);
        if (bee->boundingBox().contains(catchAt) && m_nBeeIndex == -1 && bee->isVisible()) {
            hideArrow();
            m_nBeeIndex = n;
            GetMiFeng();
            return;
        }
    }
}

void Bear::towelMoved() {
    const Vec2 at = m_pTowelMove->position();
    if (m_pHoney1->boundingBox().contains(at) && m_bWipeHoney1 == 0)
        wipe(m_pHoney1, m_bWipeHoney1, nullptr);
    else if (m_pHoney2->boundingBox().contains(at) && m_bWipeHoney2 == 0)
        wipe(m_pHoney2, m_bWipeHoney2, m_pHoneyDrip);
}

void Bear::wipe(Sprite* honey, int& started, Sprite* alongside) {
    game::playEffect("getFengMi.mp3");
    hideArrow();
    started = 1;
    // What is left of the patch takes its share of the whole wipe's time; the touch's end stops it.
    const double d = honey->opacity() / 255.0 * kWipeSeconds;
    honey->runAction(FadeTo::create(d, 0));
    if (alongside)
        alongside->runAction(FadeTo::create(d, 0));
}

void Bear::toolReleased(int nTool) {
    switch (nTool) {
        case kHammer:
            m_pHammerMove->stopAllActions();
            putBack(kHammer);
            m_pHammerMove->setRotation(0);
            // A blow still on its way is cancelled: the melon keeps its picture.
            if (m_nMelonState >= 4 && m_nMelonState <= 8)
                m_nMelonState -= kBlowOnItsWay;
            break;
        case kTweezers:
            putBack(kTweezers);
            tray_.release();
            break;
        case kGlove:
            releaseGlove();
            break;
        default:
            putBack(nTool);
            break;
    }
}

void Bear::releaseGlove() {
    putBack(kGlove);
    m_pHive->setPosition(backgroundPoint(kHiveHome.kx, kHiveHome.ky));
    reorderChild(m_pHive, kHiveZ);
    // Only the first bee still there goes home; a later one in flight finishes its way in.
    for (int n = 1; n <= 3; ++n) {
        Sprite* bee = headBee(n);
        if (!bee->isVisible())
            continue;
        const BearRow& r = kHeadBees[n - 1];
        bee->stopAllActions();
        bee->setPosition(backgroundPoint(r.at.kx, r.at.ky));
        reorderChild(bee, r.z);
        break;
    }
    m_nBeeIndex = -1;
}

void Bear::touchEndedStage() {
    // Running wipes stop where they are; the drip starts its fall again.
    m_pHoney1->stopAllActions();
    m_pHoney2->stopAllActions();
    m_pHoneyDrip->stopAllActions();
    FengMiDiLuo();
    m_bWipeHoney1 = 0;
    m_bWipeHoney2 = 0;
}

// ---- Treatments -----------------------------------------------------------------------------

void Bear::ZaXiGuaAction() {
    m_nMelonState += kBlowOnItsWay;
    auto swing = [] { return RotateBy::create(0.1, 45); };
    auto a = swing(), b = swing();
    m_pHammerMove->runAction(
        Sequence::create({DelayTime::create(1.0), a, a->reverse(), b, b->reverse(),
                          CallFunc::create([this] { ZaXiGuaEnd(); })}));
}

void Bear::ZaXiGuaEnd() {
    const int s = m_nMelonState;
    m_nMelonState = s - kBlowOnItsWay;
    if (s >= 4 && s <= 7) {
        game::playEffect("getXigua.wav");
        m_pMelon->setSpriteFrame(kMelonFrames[s - 4]);
        ++m_nMelonState;
    } else if (s == 8) {
        game::playEffect("getXigua.wav");
        m_pMelon->runAction(Sequence::create({FadeOut(1.0), thenGone()}));
        m_nMelonState = 9;
    }
}

void Bear::GetChongZi(int nIndex) {
    tray_.drop(nIndex);
}

void Bear::GetMiFeng() {
    if (m_nBeeIndex < 1 || m_nBeeIndex > 3)
        return;
    Sprite* bee = headBee(m_nBeeIndex);
    reorderChild(bee, kFlyingBeeZ);
    bee->runAction(Sequence::create({MoveTo::create(0.5, m_pHive->position()), thenGone()}));
}

void Bear::MiFengAction() {
    const double H = Layout::current().H;
    for (size_t i = 0; i < m_pHiveBeeArray.size(); ++i) {
        Sprite* bee = m_pHiveBeeArray[i].get();
        bee->stopAllActions();
        // The first bee back restarts all six, some a step short of home: start each from its
        // place, so that the swarm does not wander off over the minutes.
        const Offset home = kHiveBees[i].at;
        bee->setPosition(backgroundPoint(home.kx, home.ky));
        const Size c = bee->contentSize();
        const game::BeeFlight f =
            game::drawBeeFlight(float(c.width * H / 2048 * 3), float(c.height * H / 2048 * 3));
        bee->runAction(
            Sequence::create({BezierBy::create(2.0, f.out), BezierBy::create(2.0, f.back),
                              CallFunc::create([this] { MiFengAction(); })}));
    }
}

void Bear::FengMiDiLuo() {
    if (m_pHoneyDrip->opacity() == 0)
        return;
    const float fall = float(-200 * Layout::current().v);
    m_pHoneyDrip->runAction(Sequence::create(
        {MoveBy::create(1.0, {0, fall}), CallFunc::create([this] { FengMiDiLuoEnd(); })}));
}

void Bear::FengMiDiLuoEnd() {
    m_pHoneyDrip->setPosition(backgroundPoint(kDripHome.kx, kDripHome.ky));
    m_pHoneyDrip->runAction(Sequence::create({CallFunc::create([this] { FengMiDiLuo(); })}));
}

// ---- Per frame ------------------------------------------------------------------------------

void Bear::pollStage() {
    tray_.poll();
}

bool Bear::taskDone(int k) {
    switch (k) {
        case 1:
            return !m_pMelon->isVisible();
        case 2:
            for (int iced : m_nIced)
                if (iced != 1)
                    return false;
            return true;
        case 3: {
            int hidden = 0;
            for (const auto& sting : m_pStingArray)
                if (!sting->isVisible())
                    trace("%d", ++hidden);
            return hidden == int(m_pStingArray.size());
        }
        case 4:
            return !m_pBee1->isVisible() && !m_pBee2->isVisible() && !m_pBee3->isVisible();
        case 5:
            return m_pHoney1->opacity() == 0 && m_pHoney2->opacity() == 0;
    }
    return false;
}

void Bear::clearHeldItems() {
    m_nBeeIndex = -1;
    m_nHoldIndex = -1;
}

void Bear::heldItemGone(const Node* gone) {
    // A bee that has flown into the hive frees the glove for the next one.
    if (m_nBeeIndex >= 1 && m_nBeeIndex <= 3 && headBee(m_nBeeIndex) == gone)
        m_nBeeIndex = -1;
    tray_.gone(gone);
}

void Bear::resetStageFlags() {
    m_nMelonState = -1;
    for (int& iced : m_nIced)
        iced = 0;
    m_bWipeHoney1 = 0;
    m_bWipeHoney2 = 0;
}

nlohmann::json Bear::state() const {
    nlohmann::json out = TreatmentScene::state();
    out["m_nMelonState"] = m_nMelonState;
    out["m_nBeeIndex"] = m_nBeeIndex;
    out["m_nHoldIndex"] = m_nHoldIndex;
    out["m_nIced"] = m_nIced;
    out["m_bWipeHoney1"] = m_bWipeHoney1;
    out["m_bWipeHoney2"] = m_bWipeHoney2;
    return out;
}
