/*
 * Plays a treatment stage in which five tools each deal with one kind of trouble on a rabbit:
 * broken glasses, worms, wounds, debris and tufts of hair. The tables describe the stage to
 * TreatmentScene, and the overridden methods supply what is special to the rabbit. toolMoved tests
 * a tool against the items and starts their removal, leaving the worms to tray_. Apart from the
 * glasses, a task's completion is read from which items are hidden. The parts are placed by the
 * rabbit picture's size, so InitScene has to make that picture before them.
 */
#include "game/stages/rabbit/RabbitScene.h"

#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "game/app/Layout.h"
#include "game/app/SceneFactory.h"
#include "game/stageframe/Sound.h"

using namespace engine;
using game::Layout;
using game::TouchEndStep;

int RabbitScene::s_nWormPhase = 1;
int RabbitScene::s_nSnipStep = 0;
game::FaceCounters RabbitScene::s_face;

namespace {

using game::Expression;
using game::stageMember;

// The values index kTools, and a tool's task number is its value plus 1, so this enum, kTools,
// kMarks and the cases of taskDone have to keep the same order.
enum Tool { kGlasses, kTweezers, kOintment, kDryer, kScissors };

constexpr double kToolX = -0.0670732;
const game::ToolDesc kTools[5] = {
    {.name = "m_pGlasses",
     .shelf = stageMember(&RabbitScene::m_pGlasses),
     .copy = stageMember(&RabbitScene::m_pGlassesMove),
     .shelfFrame = "yanjing.png",
     .copyFrame = "yanjing_.png",
     .at = {kToolX, 0.303328},
     .arrow = {0.289668, 0.142659}},
    {.name = "m_pTweezers",
     .shelf = stageMember(&RabbitScene::m_pTweezers),
     .copy = stageMember(&RabbitScene::m_pTweezersMove),
     .shelfFrame = "jiazi1.png",
     .copyFrame = "jiazi1_.png",
     .at = {kToolX, 0.149017},
     .tip = {-0.427536, 0.0294118},
     .arrow = {0.105166, 0.265928},
     .expression = Expression::Pain},
    {.name = "m_pOintmentTube",
     .shelf = stageMember(&RabbitScene::m_pOintmentTube),
     .copy = stageMember(&RabbitScene::m_pOintmentTubeMove),
     .shelfFrame = "yaogao.png",
     .copyFrame = "yaogao_.png",
     .at = {kToolX, -0.0189107},
     .tip = {-0.407143, 0},
     .arrow = {0.206642, -0.142659},
     .expression = Expression::Pain},
    {.name = "m_pDryer",
     .shelf = stageMember(&RabbitScene::m_pDryer),
     .copy = stageMember(&RabbitScene::m_pDryerMove),
     .shelfFrame = "chuifengji.png",
     .copyFrame = "chuifengji_.png",
     .at = {kToolX, -0.17171},
     .tip = {-0.443662, 0.297619},
     .arrow = {0.280443, 0.227147},
     .sound = "chuifengji.mp3"},
    {.name = "m_pScissors",
     .shelf = stageMember(&RabbitScene::m_pScissors),
     .copy = stageMember(&RabbitScene::m_pScissorsMove),
     .shelfFrame = "jiandao.png",
     .copyFrame = "jiandao_.png",
     .at = {kToolX, -0.34115},
     .tip = {-0.399329, 0.00495049},
     .arrow = {0.300738, -0.0623268}},
};

constexpr TouchEndStep kTouchEnd[] = {TouchEndStep::StopEffects, TouchEndStep::HideArrow,
                                      TouchEndStep::ArrowRun, TouchEndStep::ToolsTouchEnd,
                                      TouchEndStep::NormalAction};

// Marker k sits level with tool k-1, at the shelf's right-hand side.
constexpr double kMarkX = 0.298781;
// Shelf points of the task markers, by task.
constexpr game::Offset kMarks[] = {{kMarkX, 0.270045},
                                   {kMarkX, 0.111195},
                                   {kMarkX, -0.0597579},
                                   {kMarkX, -0.233737},
                                   {kMarkX, -0.40469}};
// The order the tasks are checked in each frame.
constexpr int kTaskOrder[] = {1, 2, 3, 4, 5};

const game::TreatmentDesc kRabbit = {
    .frame = {1, 80, true},
    .particlesBeforeWelcome = true,
    .welcome = "tuxiang1.png",
    .shelf = {.frame = "zhiwujia1.png", .z = 2},
    .tools = kTools,
    .marks = kMarks,
    .flyStar = {kMarkX, 0.270045},
    .taskOrder = kTaskOrder,
    .mouth = {"zui1.png", "zui1_.png", "zui1__.png"},
    .eyebrow = {"meimao1.png", "meimao1_.png", "meimao1__.png"},
    .eyelid = {"yanPi1.png", "yanPi1_.png", "yanPi1__.png"},
    .painEyebrowLast = 2,
    .touchEnd = kTouchEnd,
    .counters = &RabbitScene::s_face,
};

// A worm in the tray keeps the tray's own z.
const game::TrayDesc kTray = {
    .tool = kTweezers,
    .deliveredAtTrayZ = true,
    .openFrame = "jiazi1_.png",
    .closedFrame = "jiazi1__.png",
    .pickSound = "getChongzi.mp3",
    .catchSound = "chongziGo.wav",
    .pickVisibleOnly = true,
    .pickStopsItem = true,
};

// A row for one part laid on the rabbit. Only addList acts on z and mirrored; the loops that place
// the wounds and strips use fixed depths and no mirroring.
struct BodyRow {
    const char* frame;
    int z;
    double kx, ky;
    bool mirrored = false;
};

// Points on the rabbit picture, as fractions of its size from its centre.
constexpr BodyRow kWorms[4] = {{"chongzi1.png", 9, 0.160517, -0.0955679},
                               {"chongzi2.png", 9, 0.0387454, 0.217452},
                               {"chongzi3.png", 9, -0.0608856, -0.182825},
                               {"chongzi4.png", 9, 0.114391, -0.307479}};
// Twigs under leaves; 5 and 6 are two twigs in exactly the same place.
constexpr BodyRow kDebris[12] = {
    {"shuzhi2.png", 6, 0.0867159, -0.229917},   {"shuzhi2.png", 6, -0.0442804, 0.218837},
    {"shuzhi1.png", 6, -0.00922509, -0.303324}, {"shuzhi1.png", 6, 0.0092251, -0.117729},
    {"shuzhi1.png", 6, 0.215867, -0.112188},    {"shuzhi1.png", 6, 0.261993, 0.295014},
    {"shuzhi1.png", 6, 0.261993, 0.295014},     {"shuye3.png", 7, 0.0590406, 0.148199},
    {"shuye3.png", 7, 0.212177, -0.202216},     {"shuye2.png", 7, 0.0369004, -0.285319},
    {"shuye1.png", 7, 0.225092, 0.168975},      {"shuye1.png", 7, 0.0166052, -0.102493}};
constexpr BodyRow kTufts[5] = {{"maofa2.png", 5, -0.0848708, -0.275623},
                               {"maofa2.png", 5, 0.238007, -0.265928, true},
                               {"maofa1.png", 5, 0.249077, -0.101108},
                               {"maofa1.png", 5, -0.108856, -0.110803, true},
                               {"maofa2.png", 5, 0.0313653, -0.252078}};
// Row i gives the place of both wound i and its ointment strip, so the two stay paired by index.
constexpr BodyRow kWounds[3] = {{"cashang3.png", 5, 0.147601, -0.186981},
                                {"cashang2.png", 5, 0.0922509, 0.157895},
                                {"cashang1.png", 5, -0.0313653, -0.275623}};
int countHidden(const std::vector<RefPtr<Sprite>>& items) {
    int hidden = 0;
    for (const auto& item : items)
        if (!item->isVisible())
            trace("%d", ++hidden);
    return hidden;
}

bool anyHidden(const std::vector<RefPtr<Sprite>>& items) {
    for (const auto& item : items)
        if (!item->isVisible())
            return true;
    return false;
}

}  // namespace

RefPtr<Scene> RabbitScene::scene() {
    return game::sceneWithLayer<RabbitScene>();
}

RabbitScene::RabbitScene()
    : TreatmentScene(kRabbit), tray_(*this, kTray, m_nWormIndex, m_pWormArray) {}

// ---- Scene graph ----------------------------------------------------------------------------

Vec2 RabbitScene::bodyPoint(double kx, double ky) const {
    return centredPoint(m_pRabbit->contentSize(), kx, ky);
}

// Adds a part to the layer, not to the rabbit picture, so the part needs the scale v itself and
// its boundingBox can be compared directly with a tool's tip. m_pRabbit must already be set,
// because bodyPoint reads its size.
Sprite* RabbitScene::addBodySprite(const char* frame, const char* name, int z, double kx,
                                   double ky) {
    auto s = Sprite::createFromFrame(frame);
    s->setName(name);
    s->setScale(float(Layout::current().v));
    s->setPosition(bodyPoint(kx, ky));
    addChild(s, z);
    return s.get();
}

void RabbitScene::InitScene() {
    const Layout L = Layout::current();
    const float v = float(L.v);
    m_pWormArray.clear();
    m_pWoundArray.clear();
    m_pDebrisArray.clear();
    m_pHairArray.clear();

    addBackground("beijing1.png");
    addShade();
    addShelfWithTools();
    m_pTray = tray_.addTray();

    auto rabbit = Sprite::createFromFile("tuzi.png");
    rabbit->setName("m_pRabbit");
    rabbit->setScale(v);
    rabbit->setPosition(L.centre());
    addChild(rabbit, 2);
    m_pRabbit = rabbit.get();

    m_pEyebrow = addBodySprite("meimao1.png", "m_pEyebrow", 3, 0.0756458, 0.193906);
    m_pMouth = addBodySprite("zui1.png", "m_pMouth", 3, 0.0738007, -0.0124654);
    m_pEyeLeft = addBodySprite("yanzhu1.png", "m_pEyeLeft", 3, -0.0258302, 0.0914127);
    m_pEyeRight = addBodySprite("yanzhu1.png", "m_pEyeRight", 3, 0.173432, 0.0914127);
    m_pNose = addBodySprite("bizi1.png", "m_pNose", 4, 0, 0);
    m_pEyelid = addBodySprite("yanPi1_.png", "m_pEyelid", 3, 0.0738007, 0.0948753);
    m_pBrokenGlasses = addBodySprite("huaiyanjing.png", "m_pBrokenGlasses", 5, 0.0701107, 0.102493);

    auto addList = [&](const auto& rows, const char* list, std::vector<RefPtr<Sprite>>& out) {
        for (const BodyRow& r : rows) {
            const std::string name = std::string(list) + "[" + std::to_string(out.size()) + "]";
            Sprite* s = addBodySprite(r.frame, name.c_str(), r.z, r.kx, r.ky);
            // The negative x scale flips the picture and replaces only the x scale that
            // addBodySprite set. With L.H 1536 it is -0.75.
            if (r.mirrored)
                s->setScaleX(float(-L.H * (1.0 / 2048)));
            out.push_back(s);
        }
    };
    addList(kWorms, "m_pWormArray", m_pWormArray);
    addList(kDebris, "m_pDebrisArray", m_pDebrisArray);
    addList(kTufts, "m_pHairArray", m_pHairArray);
    // Each wound goes both into its own member, which taskDone reads, and into the array, which
    // toolMoved and toolTaskBegun read.
    Sprite** wounds[3] = {&m_pWound1, &m_pWound2, &m_pWound3};
    Sprite** strips[3] = {&m_pOintment1, &m_pOintment2, &m_pOintment3};
    for (int i = 0; i < 3; ++i) {
        const BodyRow& r = kWounds[i];
        const std::string n = std::to_string(i + 1);
        *wounds[i] = addBodySprite(r.frame, ("m_pWound" + n).c_str(), 5, r.kx, r.ky);
        m_pWoundArray.push_back(*wounds[i]);
    }
    // The strips lie one level above the wounds and wait hidden until GetCaShangWill shows them.
    // They are in no list, so the ointment tool is not tested against them.
    for (int i = 0; i < 3; ++i) {
        const BodyRow& r = kWounds[i];
        *strips[i] = addBodySprite("yaogaotiao_.png",
                                   ("m_pOintment" + std::to_string(i + 1)).c_str(), 6, r.kx, r.ky);
        (*strips[i])->setVisible(false);
    }

    // Called once, after the worm list is filled. WormRun queues itself again, so a second call
    // would start a second loop and upset the steady flip of the frames.
    WormRun();

    addMarkersAndArrow();
    NormalAction();
}

void RabbitScene::releaseLists() {
    TreatmentScene::releaseLists();
    m_pWormArray.clear();
    m_pWoundArray.clear();
    m_pDebrisArray.clear();
    m_pHairArray.clear();
}

// ---- Tools ----------------------------------------------------------------------------------

bool RabbitScene::toolTaskBegun(int nTool) const {
    // One hidden item is enough here, where taskDone asks for all of them. Visibility is what
    // counts, not opacity, so an item that is still fading does not count yet.
    switch (nTool) {
        case kGlasses:
            return !m_pGlasses->isVisible();
        case kTweezers:
            // Only a worm that went into the tray counts; one that fell away does not.
            return tray_.anyDelivered();
        case kOintment:
            return anyHidden(m_pWoundArray);
        case kDryer:
            return anyHidden(m_pDebrisArray);
        case kScissors:
            return anyHidden(m_pHairArray);
    }
    return false;
}

void RabbitScene::toolMoved(int nTool, Vec2 p) {
    const Vec2 tip = toolTip(nTool);
    // Every visible item under the tip is treated, in list order, within the one move.
    auto treat = [&](const std::vector<RefPtr<Sprite>>& items, void (RabbitScene::*remove)(int)) {
        // The loop goes on after a hit, so debris 5 and 6, which share one place, leave together.
        // The tip may rest on an item for many moves; the remove methods for wounds, debris and
        // tufts turn away an item that already has an action running.
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]->boundingBox().contains(tip) && items[i]->isVisible()) {
                hideArrow();
                (this->*remove)(int(i));
            }
        }
    };
    switch (nTool) {
        case kGlasses:
            // The glasses are tested by the touch point, as their row in kTools gives no tip.
            // Hiding the copy afterwards keeps this from running twice and tells toolReleased not
            // to put the tool back.
            if (m_pBrokenGlasses->boundingBox().contains(p) && m_pGlassesMove->isVisible()) {
                game::playEffect("getglass.wav");
                hideArrow();
                m_pBrokenGlasses->setSpriteFrame("yanjing_.png");
                m_bGlassesOn = 1;
                m_pGlassesMove->setVisible(false);
            }
            break;
        case kTweezers:
            tray_.move(tip);
            break;
        case kOintment:
            treat(m_pWoundArray, &RabbitScene::GetCaShangWill);
            break;
        case kDryer: {
            // Turned toward the rabbit; the tip is not mirrored with the picture.
            const Layout L = Layout::current();
            // With L.W 768 the scale is 0.5, and a finger at x 300, left of the middle at 384,
            // turns it into -0.5. The y scale is left alone.
            const float x = float(L.W / 1536);
            m_pDryerMove->setScaleX(p.x < L.W * 0.5 ? -x : x);
            treat(m_pDebrisArray, &RabbitScene::DropZaWu);
            break;
        }
        case kScissors:
            treat(m_pHairArray, &RabbitScene::GetZaMao);
            break;
    }
}

void RabbitScene::toolReleased(int nTool) {
    switch (nTool) {
        case kGlasses:
            // Once on the rabbit, the new glasses are used up for the rest of the scene.
            if (m_pGlassesMove->isVisible())
                putBack(nTool);
            break;
        case kTweezers:
            putBack(nTool);
            // A worm already riding out in the tray is busy and does not fall.
            tray_.release();
            break;
        case kScissors:
            m_pScissorsMove->stopAllActions();
            m_pScissorsMove->setSpriteFrame("jiandao_.png");
            putBack(nTool);
            break;
        default:
            putBack(nTool);
            break;
    }
}

// ---- Removals -------------------------------------------------------------------------------

RefPtr<Action> RabbitScene::thenGone() {
    // Makes a new action on each call, because every sequence needs one of its own. CallFuncN
    // hands over the node the sequence ran on, so the same ending serves wounds, strips, debris
    // and tufts.
    return CallFuncN::create([this](Node* n) { GetActionEnd(n); });
}

void RabbitScene::GetChongZi(int nIndex) {
    tray_.drop(nIndex);
}

void RabbitScene::GetCaShangWill(int nIndex) {
    Sprite* wound = m_pWoundArray[size_t(nIndex)].get();
    // The tip can cross the same wound on many moves during the five seconds of the fade. Without
    // this test each of them would play the sound and add another fade.
    if (wound->numberOfRunningActions() > 0)
        return;
    game::playEffect("getYaoGao.mp3");
    // nIndex picks the wound and its strip alike, so it must be 0 to 2. Both fade for five seconds
    // side by side, and each is handed to GetActionEnd on its own.
    Sprite* const strips[3] = {m_pOintment1, m_pOintment2, m_pOintment3};
    wound->runAction(Sequence::create({FadeOut(5.0), thenGone()}));
    strips[nIndex]->setVisible(true);
    strips[nIndex]->runAction(Sequence::create({FadeOut(5.0), thenGone()}));
}

void RabbitScene::DropZaWu(int nIndex) {
    Sprite* item = m_pDebrisArray[size_t(nIndex)].get();
    if (item->numberOfRunningActions() > 0)
        return;
    const Layout L = Layout::current();
    // Read before any move starts, so that the fall ends below the place where the item lay and
    // not below the point the first push took it to.
    const Vec2 at = item->position();
    // A push to the left for 0.1 s, 150 units at L.W 768, comes before a fall to half a window
    // height below the bottom edge. The fall ends at 2.1 s, while the fade beside it reaches
    // GetActionEnd at 2.0 s, when the item is already fully transparent.
    item->runAction(Sequence::create({MoveBy::create(0.1, {float(-300 * L.W / 1536), 0}),
                                      MoveTo::create(2.0, {at.x, float(-L.H * 0.5)})}));
    item->runAction(Sequence::create({FadeOut(2.0), thenGone()}));
}

void RabbitScene::GetZaMao(int nIndex) {
    Sprite* tuft = m_pHairArray[size_t(nIndex)].get();
    if (tuft->numberOfRunningActions() > 0)
        return;
    game::playEffect("jianzi.mp3");
    JianDaoAction();
    // The fall, the turn and the fade run together for two seconds. Only the fade carries
    // thenGone, so GetActionEnd gets the tuft once.
    tuft->runAction(MoveTo::create(2.0, {tuft->position().x, float(-Layout::current().H * 0.5)}));
    tuft->runAction(RotateTo::create(2.0, 180));
    tuft->runAction(Sequence::create({FadeOut(2.0), thenGone()}));
}

// ---- Animations -----------------------------------------------------------------------------

void RabbitScene::WormRun() {
    // Hidden worms wriggle too; the frames flip every 0.1 s for as long as the scene lives.
    const char* format = s_nWormPhase == 1 ? "chongzi%d.png" : "chongzi%d_.png";
    // Worm i uses picture i + 1, so the order of kWorms has to match the numbers in the frame
    // names. Index 0 shows chongzi1.png in phase 1 and chongzi1_.png in phase 2.
    for (size_t i = 0; i < m_pWormArray.size(); ++i) {
        char frame[32];
        snprintf(frame, sizeof frame, format, int(i) + 1);
        m_pWormArray[i]->setSpriteFrame(frame);
    }
    s_nWormPhase = s_nWormPhase == 1 ? 2 : 1;
    // The wait runs on the scene and not on a worm, so stopping a worm's own actions does not stop
    // the wriggling.
    runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([this] { WormRun(); })}));
}

// A snip takes two calls. At step 0 the method changes the picture and has itself called again
// after 0.2 s; at step 1 it puts the resting picture back.
void RabbitScene::JianDaoAction() {
    if (s_nSnipStep == 0) {
        m_pScissorsMove->setSpriteFrame("jiandao__.png");
        m_pScissorsMove->runAction(Sequence::create(
            {DelayTime::create(0.2), CallFunc::create([this] { JianDaoAction(); })}));
        s_nSnipStep = 1;
    } else {
        m_pScissorsMove->setSpriteFrame("jiandao_.png");
        s_nSnipStep = 0;
    }
}

// ---- Per frame ------------------------------------------------------------------------------

void RabbitScene::pollStage() {
    tray_.poll();
}

// k counts from 1, and a number outside 1 to 5 gives false. For the worms only being hidden
// matters, so one that fell away counts here once it is hidden, unlike in toolTaskBegun.
bool RabbitScene::taskDone(int k) {
    switch (k) {
        case 1:
            return m_bGlassesOn == 1;
        case 2:
            // The 4 is the length of kWorms and has to change with it. The debris and tuft cases
            // compare with the list's own size instead, so an empty list there would count as done
            // at once.
            return countHidden(m_pWormArray) == 4;
        case 3:
            return !m_pWound1->isVisible() && !m_pWound2->isVisible() && !m_pWound3->isVisible();
        case 4:
            return countHidden(m_pDebrisArray) == int(m_pDebrisArray.size());
        case 5:
            return countHidden(m_pHairArray) == int(m_pHairArray.size());
    }
    return false;
}

nlohmann::json RabbitScene::state() const {
    nlohmann::json out = TreatmentScene::state();
    out["m_nWormIndex"] = m_nWormIndex;
    out["m_bGlassesOn"] = m_bGlassesOn;
    return out;
}
