/*
 * Builds the title and keeps it moving: init() places the pictures at fractions of the background
 * and starts their actions, while the eyelid and the bees restart themselves through a callback at
 * the end of each sequence. onEnter() makes the gate, touches and keys feed it, and update()
 * advances it, shows its progress as a ring and opens the grown-ups' corner when the hold is full.
 * While the corner is up the gate rests and the start button is off, until the closing callback
 * brings both back.
 */
#include "game/scenes/MainScene.h"

#include <algorithm>
#include <cmath>
#include "engine/audio/Audio.h"

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/app/BeeFlight.h"
#include "game/app/GameState.h"
#include "game/app/HostCalls.h"
#include "game/app/Layout.h"
#include "game/app/SceneFactory.h"
#include "game/app/StageTable.h"
#include "game/stageframe/Sound.h"

using namespace engine;
using game::Layout;

// Shared by all instances, so a title opened again goes on from the eyelid step that comes after
// the last one shown.
int MainScene::s_nBlinkStep = 0;

namespace {

// The dots of the gate's ring, lit one by one over the hold.
constexpr int kRingDots = 12;

struct BeePlace {
    const char* frame;
    const char* name;
    double kx, ky;
};

// Fractions of the background's drawn size from the window centre; z runs 4 to 10 in this order.
constexpr BeePlace kBees[7] = {
    {"mifeng1_begin.png", "m_pBee1", 0.215867, 0.0554017},
    {"mifeng2_begin.png", "m_pBee2", 0.177122, 0.0457064},
    {"mifeng3_begin.png", "m_pBee3", 0.221402, 0.0387812},
    {"mifeng4_begin.png", "m_pBee4", 0.158672, 0.031856},
    {"mifeng5_begin.png", "m_pBee5", 0.195572, 0.0152355},
    {"mifeng6_begin.png", "m_pBee6", 0.212177, 0.0124654},
    {"mifeng7_begin.png", "m_pBee7", 0.182657, 0.00138504},
};

struct BlinkStep {
    const char* frame;  // null: hide the eyelid
    double next;        // seconds until the next step
};

constexpr BlinkStep kBlink[4] = {{"yanpi3_begin.png", 0.2},
                                 {"yanpi2_begin.png", 0.2},
                                 {"yanpi1_begin.png", 0.2},
                                 {nullptr, 2.0}};

}  // namespace

RefPtr<Scene> MainScene::scene() {
    return game::sceneWithLayer<MainScene>();
}

Sprite* MainScene::addSprite(const char* frame, const char* name, float scale, int z,
                             Vec2 position) {
    auto s = Sprite::createFromFrame(frame);
    s->setName(name);
    s->setScale(scale);
    s->setPosition(position);
    addChild(s, z);
    return s.get();
}

bool MainScene::init() {
    const Layout L = Layout::current();
    const float u = float(L.u), v = float(L.v);
    Random::shared().seedFromSeconds(director().now());

    audio().playMusic("stagemainback.mp3", true);
    // The track is started even with the sound switch off and then paused, so that there is one to
    // resume later.
    if (!m_bVoiceOpen)
        audio().pauseMusic();

    auto background = Sprite::createFromFile("background_begin.png");
    background->setName("m_pBackground");
    background->setScale(v);
    background->setPosition(L.centre());
    addChild(background, 0);
    m_pBackground = background.get();
    const Size bg = background->contentSize();

    m_pTitle = addSprite("title_begin.png", "m_pTitle", u, 30,
                         {float(-L.W), L.centred(bg, 0, 0.218837).y});
    m_pTitle->runAction(
        EaseElasticOut::create(MoveTo::create(1.0, L.centred(bg, -0.175277, 0.218837))));
    m_pTitle->runAction(RepeatForever::create([v] {
        auto bob = MoveBy::create(1.0, {0, 10 * v});
        return Sequence::create({bob, bob->reverse()});
    }));

    auto start =
        MenuItemImage::createFromFrames("start_begin1.png", "start_begin2.png",
                                        [this](Node* sender) { menuStartCallBack(sender); });
    start->setName("m_pStartItem");
    start->setScale(u);
    start->setPosition(float(2 * L.W), L.centred(bg, 0, -0.310249).y);
    m_pStartItem = start.get();
    auto menu = Menu::create({start});
    menu->setPosition(0, 0);
    addChild(menu, 30);
    m_pStartItem->runAction(
        EaseElasticOut::create(MoveTo::create(1.0, L.centred(bg, 0.0166052, -0.310249))));
    // The pulse is relative to v although the item starts at scale u.
    m_pStartItem->runAction(RepeatForever::create([v] {
        return Sequence::create({ScaleTo::create(1.0, 1.1f * v), ScaleTo::create(1.0, 0.9f * v)});
    }));

    const Vec2 bearAt = L.centred(bg, 0.134686, 0.198061);
    // The z values put the eyelid (3) over the bear (2), and the melon and the stand (4) over
    // both.
    m_pBear = addSprite("xiong_begin.png", "m_pBear", v, 2, bearAt);
    m_pMelon = addSprite("xigua_begin.png", "m_pMelon", v, 4, bearAt);
    m_pStand = addSprite("taizi_begin.png", "m_pStand", v, 4, bearAt);
    m_pEyelid = addSprite("yanpi1_begin.png", "m_pEyelid", v, 3, L.centred(bg, 0.109779, 0.251247));
    BearYanPiAction();

    m_pBeeList.clear();
    m_pHive = addSprite("fengchao_begin.png", "m_pHive", v, 3, L.centred(bg, 0.191882, 0.0415513));
    // Lets the loop fill the seven members from the table. Bee i must also land at index i of
    // m_pBeeList, because MiFengAction() looks up its place as kBees[i].
    Sprite** bees[7] = {&m_pBee1, &m_pBee2, &m_pBee3, &m_pBee4, &m_pBee5, &m_pBee6, &m_pBee7};
    for (int i = 0; i < 7; ++i) {
        const BeePlace& b = kBees[i];
        *bees[i] = addSprite(b.frame, b.name, v, 4 + i, L.centred(bg, b.kx, b.ky));
        m_pBeeList.emplace_back(*bees[i]);
    }
    MiFengAction();

    auto swing = Sprite::createFromFrame("qiuqian_begin.png");
    swing->setName("m_pSwing");
    swing->setScale(v);
    // Anchored at the top middle, so that it turns about its upper end. swingBase is the picture's
    // middle, hence the half height added below: 100 points for a picture 400 high at v = 0.5.
    swing->setAnchorPoint({0.5f, 1});
    const Vec2 swingBase = L.centred(bg, -0.267528, -0.236842);
    swing->setPosition(swingBase.x, float(swingBase.y + 0.5 * swing->contentSize().height * v));
    addChild(swing, 3);
    m_pSwing = swing.get();
    m_pSwing->runAction(RepeatForever::create([] {
        auto turn = RotateBy::create(2.0, 5);
        return Sequence::create({turn, turn->reverse()});
    }));

    auto rabbit = Sprite::createFromFrame("Rabbit.png");
    rabbit->setName("m_pRabbit");
    rabbit->setScale(u);
    rabbit->setAnchorPoint({1, 0});
    rabbit->setPosition(float(L.W), 0);
    addChild(rabbit);
    m_pRabbit = rabbit.get();

    hideAdmobJNI();
    return true;
}

void MainScene::BearYanPiAction() {
    // A step outside the four rows ends the blinking, as no action is queued to call this again.
    if (s_nBlinkStep < 0 || s_nBlinkStep > 3)
        return;
    const BlinkStep& step = kBlink[s_nBlinkStep];
    if (step.frame) {
        m_pEyelid->setSpriteFrame(step.frame);
        m_pEyelid->setVisible(true);
    } else {
        m_pEyelid->setVisible(false);
    }
    // Moved on before the delay is queued, so the callback shows the next row; after row 3 it
    // wraps to 0.
    s_nBlinkStep = (s_nBlinkStep + 1) % 4;
    m_pEyelid->runAction(Sequence::create(
        {DelayTime::create(step.next), CallFunc::create([this] { BearYanPiAction(); })}));
}

void MainScene::MiFengAction() {
    const Layout L = Layout::current();
    const float v = float(L.v);
    const Size bg = m_pBackground->contentSize();
    for (size_t i = 0; i < m_pBeeList.size(); ++i) {
        Sprite* bee = m_pBeeList[i].get();
        // Also drops the callbacks still waiting on the other bees, so that one round leads to one
        // restart and not seven.
        bee->stopAllActions();
        // The first bee back restarts all seven, the later ones a step short of home: start each
        // from its place, so that the flock does not wander off over the minutes.
        bee->setPosition(L.centred(bg, kBees[i].kx, kBees[i].ky));
        const game::BeeFlight f = game::drawBeeFlight(5 * bee->contentSize().width * v,
                                                      5 * bee->contentSize().height * v);
        bee->runAction(
            Sequence::create({BezierBy::create(10.0, f.out), BezierBy::create(10.0, f.back),
                              CallFunc::create([this] { MiFengAction(); })}));
    }
}

void MainScene::menuStartCallBack(Node*) {
    game::playEffect("start.mp3");
    game::openMap();
}

void MainScene::onEnter() {
    Layer::onEnter();
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    // Made anew on each entry, so no finger, key or count is left over from an earlier visit.
    gate_ = std::make_unique<game::GrownUpsGate>(director().windowSize());
    scheduleUpdate();
    // No panel can be up here: whatever locked the input was left behind with its scene.
    m_bTouchVisible = true;
}

void MainScene::onExit() {
    m_pBeeList.clear();
    Layer::onExit();
}

void MainScene::onBackKey() {
    // While the corner is up the back key closes it, and the title's own back key waits.
    if (m_pGrownUps)
        m_pGrownUps->close();
    else
        showAlert();
}

// ---- The grown-ups' gate ------------------------------------------------------------------------

bool MainScene::onTouchBegan(const Touch& touch) {
    if (!gate_ || m_pGrownUps)
        return false;
    // Every finger is reported, even one far from the corners, because the gate has to know of a
    // third finger to break the hold.
    gate_->fingerDown(touch.id, touch.location);
    return true;
}

void MainScene::onTouchMoved(const Touch& touch) {
    if (gate_)
        gate_->fingerMoved(touch.id, touch.location);
}

void MainScene::onTouchEnded(const Touch& touch) {
    if (gate_)
        gate_->fingerUp(touch.id);
}

void MainScene::onTouchCancelled(const Touch& touch) {
    onTouchEnded(touch);
}

void MainScene::update(float dt) {
    if (!gate_ || m_pGrownUps)
        return;
    const Director& d = director();
    gate_->setKeysHeld(d.keyHeld(Director::kKeyControl) && d.keyHeld(Director::kKeyShift) &&
                       d.keyHeld('g'));
    const bool opens = gate_->advance(dt);
    // True in a single step only, so it is acted on at once; returning here keeps the ring from
    // being made again under the corner.
    if (opens) {
        openGrownUps();
        return;
    }
    if (!gate_->holding()) {
        closeRing();
        return;
    }
    showRing();
    // Cut down to whole dots: 1.6 of 3 seconds gives 6.4, so 6 are lit. The last dot stays dark,
    // since the full hold opens the corner instead.
    const int lit = int(gate_->progress() * kRingDots);
    for (int i = 0; i < kRingDots; ++i)
        m_pGateRing->children()[size_t(i)]->setVisible(i < lit);
}

// Called in each frame of a hold. A ring that exists is kept where it is and does not follow small
// moves of the fingers.
void MainScene::showRing() {
    if (m_pGateRing)
        return;
    const float u = float(Layout::current().u);
    auto ring = Node::create();
    ring->setName("m_pGateRing");
    // Below the fingers, whole in the window and not under a hand.
    const Vec2 at = gate_->ringPlace();
    // The cap lies 400 design points below the top edge. In a 1536 x 2048 window that is 1648, so
    // the place for the keys, at about 1802, is lowered to it.
    ring->setPosition(at.x, std::min(at.y, float(Layout::current().H - 400 * u)));
    for (int i = 0; i < kRingDots; ++i) {
        auto dot = Sprite::createFromFile("grownups_dot.png");
        // Starts straight up and goes back a twelfth of a turn per dot, so the dots light
        // clockwise from the top; dot 3 is at angle 0, on the right.
        const double a = 3.14159265358979 / 2 - 2 * 3.14159265358979 * i / kRingDots;
        dot->setPosition(float(140 * u * std::cos(a)), float(140 * u * std::sin(a)));
        dot->setScale(u);
        dot->setVisible(false);
        ring->addChild(dot);
    }
    addChild(ring, 90);
    m_pGateRing = ring.get();
}

void MainScene::closeRing() {
    if (!m_pGateRing)
        return;
    m_pGateRing->removeFromParent();
    // Cleared along with the node, because showRing() takes a pointer that is not null as a ring
    // on screen.
    m_pGateRing = nullptr;
}

void MainScene::openGrownUps() {
    closeRing();
    // Forgets the fingers that are still down: their later moves and lifts find no entry, and a
    // new hold by hand needs new touches.
    gate_->reset();
    log("grown-ups: the corner opens");
    // The button belongs to the menu and does not pass through this layer's touch check, so it is
    // switched off separately.
    m_pStartItem->setEnabled(false);
    auto corner = game::GrownUpsCorner::create([this] {
        // The corner has already left the scene when it calls this, so the pointer is only
        // cleared; that also sets the gate and the title's back key going again.
        m_pGrownUps = nullptr;
        m_pStartItem->setEnabled(true);
        log("grown-ups: the corner closes");
    });
    addChild(corner, 100);
    m_pGrownUps = corner.get();
}
