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

const game::TreatmentDesc kRabbit = {
    {1, 80, true},
    true,
    "tuxiang1.png",
    5,
    {1, 2, 3, 4, 5},
    {"zui1.png", "zui1_.png", "zui1__.png"},
    {"meimao1.png", "meimao1_.png", "meimao1__.png"},
    {"yanPi1.png", "yanPi1_.png", "yanPi1__.png"},
    2,
    false,
    {TouchEndStep::StopEffects, TouchEndStep::HideArrow, TouchEndStep::ArrowRun,
     TouchEndStep::ToolsTouchEnd, TouchEndStep::NormalAction},
    5,
    &RabbitScene::s_face,
};

enum Tool { kGlasses, kTweezers, kOintment, kDryer, kScissors };

struct ToolRow {
    Sprite* RabbitScene::*shelf;
    const char* shelfName;
    const char* shelfFrame;
    Sprite* RabbitScene::*copy;
    const char* copyName;
    const char* copyFrame;
    double ky;  // shelf point (kToolX, ky)
    // Picking it up.
    const char* sound;
    bool happy;  // else the pain expression
    double arrowX, arrowY;
    // The working end of the dragged copy.
    double tipX, tipY;
};

constexpr double kToolX = -0.0670732;
const ToolRow kTools[5] = {
    {&RabbitScene::m_pGlasses, "m_pGlasses", "yanjing.png", &RabbitScene::m_pGlassesMove,
     "m_pGlassesMove", "yanjing_.png", 0.303328, nullptr, true, 0.289668, 0.142659, 0, 0},
    {&RabbitScene::m_pTweezers, "m_pTweezers", "jiazi1.png", &RabbitScene::m_pTweezersMove,
     "m_pTweezersMove", "jiazi1_.png", 0.149017, nullptr, false, 0.105166, 0.265928, -0.427536,
     0.0294118},
    {&RabbitScene::m_pOintmentTube, "m_pOintmentTube", "yaogao.png",
     &RabbitScene::m_pOintmentTubeMove, "m_pOintmentTubeMove", "yaogao_.png", -0.0189107, nullptr,
     false, 0.206642, -0.142659, -0.407143, 0},
    {&RabbitScene::m_pDryer, "m_pDryer", "chuifengji.png", &RabbitScene::m_pDryerMove,
     "m_pDryerMove", "chuifengji_.png", -0.17171, "chuifengji.mp3", true, 0.280443, 0.227147,
     -0.443662, 0.297619},
    {&RabbitScene::m_pScissors, "m_pScissors", "jiandao.png", &RabbitScene::m_pScissorsMove,
     "m_pScissorsMove", "jiandao_.png", -0.34115, nullptr, true, 0.300738, -0.0623268, -0.399329,
     0.00495049},
};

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
constexpr BodyRow kWounds[3] = {{"cashang3.png", 5, 0.147601, -0.186981},
                                {"cashang2.png", 5, 0.0922509, 0.157895},
                                {"cashang1.png", 5, -0.0313653, -0.275623}};
// Marker k sits level with tool k-1, at the shelf's right-hand side.
constexpr double kMarkX = 0.298781;
constexpr double kMarkY[5] = {0.270045, 0.111195, -0.0597579, -0.233737, -0.40469};

int countHidden(const std::vector<RefPtr<Sprite>>& items) {
    int hidden = 0;
    for (const auto& item : items)
        if (!item->isVisible())
            log("%d", ++hidden);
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

RabbitScene::RabbitScene() : TreatmentScene(kRabbit) {}

// ---- Scene graph ----------------------------------------------------------------------------

Vec2 RabbitScene::bodyPoint(double kx, double ky) const {
    return centredPoint(m_pRabbit->contentSize(), kx, ky);
}

Sprite* RabbitScene::addBodySprite(const char* frame, const char* name, int z, double kx,
                                   double ky) {
    auto s = Sprite::createFromFrame(frame);
    s->setName(name);
    s->setScale(float(Layout::current().v));
    s->setPosition(bodyPoint(kx, ky));
    addChild(s, z);
    return s.get();
}

Vec2 RabbitScene::trayPlace(bool inside) const {
    const Layout L = Layout::current();
    const double half = m_pTray->contentSize().width * L.W / 1536 * 0.5;
    return {float(inside ? L.W - half : L.W + half), float(L.H * 0.25)};
}

void RabbitScene::InitScene() {
    const Layout L = Layout::current();
    const float u = float(L.u), v = float(L.v);
    m_pToolArray.clear();
    m_pMoveArray.clear();
    m_pWormArray.clear();
    m_pWoundArray.clear();
    m_pDebrisArray.clear();
    m_pHairArray.clear();

    addBackground("beijing1.png");
    addShade();
    auto shelf = Sprite::createFromFrame("zhiwujia1.png");
    shelf->setName("m_pShelf");
    shelf->setAnchorPoint({0, 0});
    shelf->setScaleX(u);
    shelf->setScaleY(v);
    shelf->setPosition(0, 0);
    addChild(shelf, 2);
    m_pShelf = shelf.get();

    for (const ToolRow& t : kTools) {
        const Vec2 at = shelfPoint(kToolX, t.ky);
        auto tool = Sprite::createFromFrame(t.shelfFrame);
        tool->setName(t.shelfName);
        tool->setPosition(at);
        m_pShelf->addChild(tool, 3);
        this->*t.shelf = tool.get();
        m_pToolArray.push_back(tool);
        // Placed under the finger before it is ever shown.
        auto copy = Sprite::createFromFrame(t.copyFrame);
        copy->setName(t.copyName);
        copy->setScale(u);
        copy->setPosition(at);
        copy->setVisible(false);
        addChild(copy, 81);
        this->*t.copy = copy.get();
        m_pMoveArray.push_back(copy);
    }

    auto tray = Sprite::createFromFrame("tuoPan.png");
    tray->setName("m_pTray");
    tray->setScale(u);
    tray->setVisible(false);
    addChild(tray, 13);
    m_pTray = tray.get();
    m_pTray->setPosition(trayPlace(false));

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
            if (r.mirrored)
                s->setScaleX(float(-L.H * (1.0 / 2048)));
            out.push_back(s);
        }
    };
    addList(kWorms, "m_pWormArray", m_pWormArray);
    addList(kDebris, "m_pDebrisArray", m_pDebrisArray);
    addList(kTufts, "m_pHairArray", m_pHairArray);
    Sprite** wounds[3] = {&m_pWound1, &m_pWound2, &m_pWound3};
    Sprite** strips[3] = {&m_pOintment1, &m_pOintment2, &m_pOintment3};
    for (int i = 0; i < 3; ++i) {
        const BodyRow& r = kWounds[i];
        const std::string n = std::to_string(i + 1);
        *wounds[i] = addBodySprite(r.frame, ("m_pWound" + n).c_str(), 5, r.kx, r.ky);
        m_pWoundArray.push_back(*wounds[i]);
    }
    for (int i = 0; i < 3; ++i) {
        const BodyRow& r = kWounds[i];
        *strips[i] = addBodySprite("yaogaotiao_.png",
                                   ("m_pOintment" + std::to_string(i + 1)).c_str(), 6, r.kx, r.ky);
        (*strips[i])->setVisible(false);
    }

    WormRun();

    Sprite** marks[5] = {&m_pStarMark1, &m_pStarMark2, &m_pStarMark3, &m_pStarMark4, &m_pStarMark5};
    for (int k = 0; k < 5; ++k) {
        auto mark = Sprite::createFromFrame("wanchengbiaoqian.png");
        mark->setName("m_pStarMark" + std::to_string(k + 1));
        mark->setPosition(shelfPoint(kMarkX, kMarkY[k]));
        mark->setVisible(false);
        m_pShelf->addChild(mark, 0);
        *marks[k] = mark.get();
    }
    auto star = Sprite::createFromFrame("wanchengbiaoqian.png");
    star->setName("m_pFlyStar");
    star->setPosition(shelfPoint(kMarkX, kMarkY[0]));
    star->setVisible(false);
    addChild(star, 20);
    m_pFlyStar = star.get();

    auto arrow = Sprite::createFromFrame("jiantou.png");
    arrow->setName("m_pArrow");
    arrow->setScale(u);
    arrow->setPosition(backgroundPoint(-0.0338462, 0.371824));
    arrow->setRotation(-45);
    arrow->setVisible(false);
    addChild(arrow, 10);
    m_pArrow = arrow.get();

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

void RabbitScene::toolPicked(int nTool) {
    const ToolRow& t = kTools[nTool];
    if (t.sound)
        game::playEffect(t.sound);
    if (t.happy)
        HappyAction();
    else
        PainAction();
    bool begun = false;
    switch (nTool) {
        case kGlasses:
            begun = !m_pGlasses->isVisible();
            break;
        case kTweezers:
            // Only a worm that went into the tray counts; one that fell away does not.
            for (const auto& worm : m_pWormArray)
                begun = begun || worm->zOrder() == 13;
            break;
        case kOintment:
            begun = anyHidden(m_pWoundArray);
            break;
        case kDryer:
            begun = anyHidden(m_pDebrisArray);
            break;
        case kScissors:
            begun = anyHidden(m_pHairArray);
            break;
    }
    showArrow(t.arrowX, t.arrowY, begun);
}

void RabbitScene::toolMoved(int nTool, Vec2 p) {
    const ToolRow& t = kTools[nTool];
    Sprite* copy = this->*t.copy;
    const Vec2 tip = toolTip(copy, t.tipX, t.tipY);
    // Every visible item under the tip is treated, in list order, within the one move.
    auto treat = [&](const std::vector<RefPtr<Sprite>>& items, void (RabbitScene::*remove)(int)) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]->boundingBox().contains(tip) && items[i]->isVisible()) {
                hideArrow();
                (this->*remove)(int(i));
            }
        }
    };
    switch (nTool) {
        case kGlasses:
            if (m_pBrokenGlasses->boundingBox().contains(p) && m_pGlassesMove->isVisible()) {
                game::playEffect("getglass.wav");
                hideArrow();
                m_pBrokenGlasses->setSpriteFrame("yanjing_.png");
                m_bGlassesOn = 1;
                m_pGlassesMove->setVisible(false);
            }
            break;
        case kTweezers: {
            for (size_t i = 0; i < m_pWormArray.size(); ++i) {
                Sprite* worm = m_pWormArray[i].get();
                if (worm->boundingBox().contains(tip) && m_nWormIndex < 0 && worm->isVisible()) {
                    game::playEffect("getChongzi.mp3");
                    hideArrow();
                    m_nWormIndex = int(i);
                    worm->stopAllActions();
                    m_pTweezersMove->setSpriteFrame("jiazi1__.png");
                    m_pTray->setVisible(true);
                    m_pTray->runAction(MoveTo::create(0.5, trayPlace(true)));
                }
            }
            if (m_nWormIndex >= 0) {
                Sprite* worm = m_pWormArray[size_t(m_nWormIndex)].get();
                // A worm in the tray (z 13) no longer follows the tweezers.
                if (worm->zOrder() != 13) {
                    hideArrow();
                    worm->setPosition(tip);
                    reorderChild(worm, m_pTweezersMove->zOrder());
                }
            }
            break;
        }
        case kOintment:
            treat(m_pWoundArray, &RabbitScene::GetCaShangWill);
            break;
        case kDryer: {
            // Turned toward the rabbit; the tip is not mirrored with the picture.
            const Layout L = Layout::current();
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

void RabbitScene::putBack(int nTool) {
    const ToolRow& t = kTools[nTool];
    Sprite* copy = this->*t.copy;
    copy->setPosition(shelfPoint(kToolX, t.ky));
    copy->setVisible(false);
    (this->*t.shelf)->setVisible(true);
}

void RabbitScene::sendTrayOut() {
    m_pTray->stopAllActions();
    m_pTray->runAction(Sequence::create({MoveTo::create(0.5, trayPlace(false)), thenGone()}));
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
            if (m_nWormIndex >= 0) {
                m_pTweezersMove->setSpriteFrame("jiazi1_.png");
                // A worm already riding out in the tray is busy and does not fall.
                GetChongZi(m_nWormIndex);
                sendTrayOut();
            }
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
    return CallFuncN::create([this](Node* n) { GetActionEnd(n); });
}

void RabbitScene::GetChongZi(int nIndex) {
    Sprite* worm = m_pWormArray[size_t(nIndex)].get();
    if (worm->numberOfRunningActions() > 0)
        return;
    const float bottom = float(-Layout::current().H * 0.5);
    worm->runAction(MoveTo::create(2.0, {worm->position().x, bottom}));
    worm->runAction(Sequence::create({FadeOut(2.0), thenGone()}));
}

void RabbitScene::GetCaShangWill(int nIndex) {
    Sprite* wound = m_pWoundArray[size_t(nIndex)].get();
    if (wound->numberOfRunningActions() > 0)
        return;
    game::playEffect("getYaoGao.mp3");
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
    const Vec2 at = item->position();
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
    tuft->runAction(MoveTo::create(2.0, {tuft->position().x, float(-Layout::current().H * 0.5)}));
    tuft->runAction(RotateTo::create(2.0, 180));
    tuft->runAction(Sequence::create({FadeOut(2.0), thenGone()}));
}

// ---- Animations -----------------------------------------------------------------------------

void RabbitScene::WormRun() {
    // Hidden worms wriggle too; the frames flip every 0.1 s for as long as the scene lives.
    const char* format = s_nWormPhase == 1 ? "chongzi%d.png" : "chongzi%d_.png";
    for (size_t i = 0; i < m_pWormArray.size(); ++i) {
        char frame[32];
        snprintf(frame, sizeof frame, format, int(i) + 1);
        m_pWormArray[i]->setSpriteFrame(frame);
    }
    s_nWormPhase = s_nWormPhase == 1 ? 2 : 1;
    runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([this] { WormRun(); })}));
}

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
    if (m_nWormIndex < 0 || !m_pTray->isVisible())
        return;
    Sprite* worm = m_pWormArray[size_t(m_nWormIndex)].get();
    if (worm->zOrder() == 13 || !m_pTray->boundingBox().contains(worm->position()))
        return;
    game::playEffect("chongziGo.wav");
    m_pTweezersMove->setSpriteFrame("jiazi1_.png");
    worm->setPosition(m_pTray->position());
    reorderChild(worm, m_pTray->zOrder());
    sendTrayOut();
    worm->runAction(Sequence::create({MoveTo::create(0.5, trayPlace(false)), thenGone()}));
}

bool RabbitScene::taskDone(int k) {
    switch (k) {
        case 1:
            return m_bGlassesOn == 1;
        case 2:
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
