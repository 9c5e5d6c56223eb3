/*
 * Plays a catching game around one swing that is reused for every load. CreateMonkey dresses it as
 * one of ten kinds, and MonkeyReset sweeps it and runs again when the sweep ends. A tap that hits
 * the load breaks this chain: a monkey flies to the bar, where GetMonkey scores it and restarts
 * the chain, while dynamite goes to bombCostsTime or explode. m_bCatching bars further taps until
 * the catch is over. The two clouds loop through callbacks of their own, apart from the play.
 */
#include "game/stages/monkey/MonkeyScene.h"

#include <cmath>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/app/GameState.h"
#include "game/app/Layout.h"
#include "game/app/SceneFactory.h"
#include "game/stageframe/Sound.h"

using namespace engine;
using game::Layout;

namespace {

using game::HudPiece;
using game::HudScale;

// The pieces around the bar, in the order they are added.
constexpr game::HudRow kMonkeyHud[] = {
    {HudPiece::ClockBack, "clockBack", "daojishi.png", 5, HudScale::U, -0.398524, 0.31856},
    {HudPiece::LevelSign, "levelSign", "level2.png", 5, HudScale::U, -0.398524, 0.246537},
    {HudPiece::Star1, "m_pStar1", "xingxing2.png", 8, HudScale::U, -0.439114, 0.0747922},
    {HudPiece::Star2, "m_pStar2", "xingxing2.png", 8, HudScale::U, -0.439114, 0.00554016},
    {HudPiece::Star3, "m_pStar3", "xingxing2.png", 8, HudScale::U, -0.439114, -0.126039},
    {HudPiece::BarFrame, "barFrame", "jindutiao.png", 7, HudScale::V, -0.402214, -0.17036},
    {HudPiece::ProgressBar, "m_pProgressBar", "tiao.png", 5, HudScale::V, -0.402214, -0.17036},
    {HudPiece::Icon, "monkeyIcon", "houzi3.png", 5, HudScale::U, -0.402214, 0.144044},
    {HudPiece::TimeLabel, "m_pTimeLabel", nullptr, 6, HudScale::U, -0.398524, 0.31856},
    {HudPiece::FireEffect, "m_pFireEffect", "Fire.plist", 8, HudScale::V, -0.402214, -0.17036},
};

constexpr game::MiniGameDesc kMonkeyGame{
    {4, 99, false}, MonkeyScene::kMonkeysToFill, "4_.png", kMonkeyHud};

constexpr double kSweepSeconds = 3.0;   // one load from one side to the other
constexpr double kFlightSeconds = 0.5;  // a caught monkey's flight into the bar
constexpr double kPivotAbove = 200;     // the pivots' height above the top edge, times v

// Cloud 1 and cloud 2: their height as a fraction of the sky's from the centre, and their drift.
constexpr double kCloud1Y = 0.134349, kCloud2Y = -0.00831026;
constexpr double kCloud1Seconds = 20, kCloud2Seconds = 30;

}  // namespace

// Kinds 5 to 9 sweep from right to left; their load faces the way it swings.
const MonkeyScene::LoadKind MonkeyScene::kLoadKinds[kKinds] = {
    {"houzi1.png", "qiuqian1.png", false, 0.637931, 90, false},
    {"houzi1.png", "qiuqian2.png", false, 0.637931, 90, false},
    {"zhayao.png", "qiuqian1.png", true, 0.637931, 90, false},
    {"zhayao.png", "qiuqian2.png", true, 0.637931, 90, false},
    {"houzi2.png", "shuteng.png", false, 0.302956, 90, false},
    {"houzi1.png", "qiuqian1.png", false, 0.637931, -90, true},
    {"houzi1.png", "qiuqian2.png", false, 0.637931, -90, true},
    {"zhayao.png", "qiuqian1.png", true, 0.637931, -90, true},
    {"zhayao.png", "qiuqian2.png", true, 0.637931, -90, true},
    {"houzi2.png", "shuteng.png", false, 0.302956, -90, true},
};

bool MonkeyScene::m_bCloud1Back = false;
bool MonkeyScene::m_bCloud2Back = false;

MonkeyScene::MonkeyScene() : MiniGameLayer(kMonkeyGame) {}

RefPtr<Scene> MonkeyScene::scene() {
    return game::sceneWithLayer<MonkeyScene>();
}

bool MonkeyScene::setUpPlay() {
    const Layout L = Layout::current();
    const float v = float(L.v);

    auto add = [](Node* parent, RefPtr<Sprite> s, const char* name, float scale, int z, Vec2 at) {
        s->setName(name);
        s->setScale(scale);
        s->setPosition(at);
        parent->addChild(s, z);
        return s.get();
    };
    // The background is made first so that the clouds can be placed in its sky; it is added in
    // its turn below.
    auto background = Sprite::createFromFile("beijing4_1.png");
    // cloudStart multiplies by this height, so it has to be set before either cloud is placed.
    skyHeight_ = background->contentSize().height;

    m_pCloud1 =
        add(this, Sprite::createFromFrame("yun1_stage4.png"), "m_pCloud1", float(L.u), 2, {});
    m_pCloud1->setPosition(cloudStart(m_pCloud1, kCloud1Y));
    m_pCloud2 =
        add(this, Sprite::createFromFrame("yun2_stage4.png"), "m_pCloud2", float(L.u), 3, {});
    m_pCloud2->setPosition(cloudStart(m_pCloud2, kCloud2Y));

    auto swing = Sprite::createFromFrame("qiuqian1.png");
    const Size sw = swing->contentSize();
    const Vec2 seat{float(kLoadKinds[0].seatX * sw.width), float(kSeatY * sw.height)};
    // The load and the tap hint are children of the swing, so they turn and scale with it. The
    // flying copy belongs to the layer instead, because the swing is hidden during the flight.
    m_pMonkey = add(swing.get(), Sprite::createFromFrame("houzi1.png"), "m_pMonkey", 1, 1, seat);
    m_pTapIt = add(swing.get(), Sprite::createFromFrame("tap it.png"), "m_pTapIt", 1, 2, seat);
    m_pMonkeyFly = add(this, Sprite::createFromFrame("houzi1.png"), "m_pMonkeyFly",
                       float(2 * L.u / 3), 6, {0, 0});
    m_pMonkeyFly->setVisible(false);
    // Anchored at the middle of its top edge, the swing turns about the pivot; GetMonkeyPos relies
    // on this.
    swing->setAnchorPoint({0.5f, 1});
    swing->setRotation(-90);
    swing->setTag(1);
    m_pSwing = add(this, swing, "m_pSwing", v, 5, pivot(0));

    add(this, background, "background", v, 1, L.centre());
    add(this, Sprite::createFromFile("beijing4_2.png"), "foreground", v, 4, L.centre());
    addShadeAndExplosion();
    addHud();
    yunAction1();
    yunAction2();
    return true;
}

// topIndex must be 0, 1 or 2. At 90 or -90 degrees the load is level with the pivot, 200 v above
// the top edge, so a sweep begins and ends with the load's centre above the window.
Vec2 MonkeyScene::pivot(int topIndex) const {
    const double W = m_sizeWin.width, H = m_sizeWin.height, v = Layout::current().v;
    const double x[3] = {W / 2, W, 0};
    return {float(x[topIndex]), float(H + kPivotAbove * v)};
}

// Sets the swing up for a sweep but starts no motion; the caller runs the action. kind indexes
// kLoadKinds unchecked, so it must be 0 to 9.
void MonkeyScene::CreateMonkey(int kind) {
    const LoadKind& k = kLoadKinds[kind];
    m_nMonkeyType = kind;
    m_pMonkey->setSpriteFrame(k.load);
    m_pMonkey->setScaleX(k.mirrored ? -1 : 1);
    m_pSwing->setSpriteFrame(k.swing);
    const Size sw = m_pSwing->contentSize();
    m_pMonkey->setPosition(float(k.seatX * sw.width), float(kSeatY * sw.height));
    m_pSwing->setRotation(k.startRotation);
    if (!m_bGameStart) {
        m_nTopIndex = 0;
    } else {
        m_nTopIndex = int(Random::shared().next() % 3);
        log("m_nTopIndex = %d", m_nTopIndex);
    }
    m_pSwing->setPosition(pivot(m_nTopIndex));
    m_pSwing->setVisible(true);
    m_pSwing->setScale(float(Layout::current().v));
}

// Kind 1 starts at 90 degrees and turns to 0 in the time a normal sweep takes for 180, so it comes
// in at half the usual speed. No callback is attached; the chain of loads begins with the first
// catch.
void MonkeyScene::MonkeyPrepared() {
    CreateMonkey(1);
    // The first monkey comes to rest hanging straight down and waits there for its tap.
    m_pSwing->runAction(RotateTo::create(kSweepSeconds, 0));
    pulseTapHint(m_pTapIt);
}

void MonkeyScene::MonkeyReset() {
    if (m_bGameOver)
        return;
    Random& r = Random::shared();
    int k = int(r.next() % 10);
    // A drawn dynamite kind is often swapped for a monkey, so that dynamite comes in about one
    // load in four or five.
    if (kLoadKinds[k].dynamite && r.next() % 4 != 1) {
        // Each test draws a new number, so the dynamite stays if all three miss. With even draws
        // it stays with a chance of 1/4 plus 3/4 times 27/64, about 0.57. Four kinds in ten are
        // dynamite, which makes about 0.23 of the loads.
        if (r.next() % 4 == 0)
            k = 0;
        else if (r.next() % 4 == 2)
            k = 4;
        else if (r.next() % 4 == 3)
            k = 4;
    }
    CreateMonkey(k);
    // CreateMonkey has just set m_nMonkeyType, so this is the new kind's start angle turned round:
    // 90 gives a sweep to -90, from left to right, and -90 gives the opposite.
    const float to = -kLoadKinds[m_nMonkeyType].startRotation;
    m_pSwing->runAction(Sequence::create(
        {RotateTo::create(kSweepSeconds, to), CallFunc::create([this] { MonkeyReset(); })}));
}

// Works out the centre of the load from the swing's angle and pivot. At 90 degrees the load lies d
// times v to the left of the pivot, and at 0 it hangs the same distance below. The result holds
// for a hidden swing too, which the start of the flight needs.
Vec2 MonkeyScene::GetMonkeyPos() const {
    const double t = m_pSwing->rotation() * 3.141592654 / 180;
    log("m_nTopIndex = %d", m_nTopIndex);
    // Straight down the swing from the pivot, whatever the load's seat x.
    const double d = m_pSwing->contentSize().height - m_pMonkey->contentSize().height * 0.5;
    const double v = Layout::current().v;
    const Vec2 p = pivot(m_nTopIndex);
    return {float(p.x - d * v * std::sin(t)), float(p.y - d * v * std::cos(t))};
}

// The hit box is the load's own size times v, edges included, and stays upright whatever the
// swing's angle. For a load 100 by 120 at v 0.5 it reaches 25 to each side and 30 up and down.
bool MonkeyScene::IsTouchOnMonkey(Vec2 point) const {
    const Vec2 m = GetMonkeyPos();
    const Size s = m_pMonkey->contentSize();
    const double v = Layout::current().v;
    const double halfW = 0.5 * s.width * v, halfH = 0.5 * s.height * v;
    if (m.x - halfW <= point.x && point.x <= m.x + halfW && m.y - halfH <= point.y &&
        point.y <= m.y + halfH)
        return true;
    log("MONKEYPOS = %f, %f; TOUCHPOS = %f, %f", double(m.x), double(m.y), double(point.x),
        double(point.y));
    return false;
}

bool MonkeyScene::onTouchBegan(const Touch& touch) {
    if (!inputOpen())
        return true;
    const Vec2 at = convertToNodeSpace(touch.location);
    log("MonkeyScene touch began at (%.1f, %.1f)", at.x, at.y);
    if (!m_bGameOver && !clockRanOut() && IsTouchOnMonkey(at) && !m_bCatching) {
        m_bCatching = true;
        if (!m_bGameStart) {
            m_pTapIt->stopAllActions();
            m_pTapIt->setVisible(false);
            m_bGameStart = true;
        }
        m_pSwing->setVisible(false);
        // Stopping the sweep also drops its MonkeyReset callback. Left running, it would bring in
        // a load during the flight, and GetMonkey would then start a second chain.
        m_pSwing->stopAllActions();
        if (kLoadKinds[m_nMonkeyType].dynamite) {
            // Gentle: the load is gone and the next swings in.
            if (bombCostsTime()) {
                m_bCatching = false;
                MonkeyReset();
                FoldMenuBar();
                return true;
            }
            explode(at);
            return true;
        }
        const float u = float(Layout::current().u);
        m_pMonkeyFly->setSpriteFrame(kLoadKinds[m_nMonkeyType].load);
        m_pMonkeyFly->setPosition(GetMonkeyPos());
        m_pMonkeyFly->setScale(2 * u / 3);
        // Upright again, so that every caught monkey spins on its way, not only the first.
        m_pMonkeyFly->setRotation(0);
        m_pMonkeyFly->setVisible(true);
        // The move, the spin and the shrinking run side by side for the same half second. Only the
        // move ends in GetMonkey, so a catch is scored once.
        m_pMonkeyFly->runAction(Sequence::create({MoveTo::create(kFlightSeconds, barFillPoint()),
                                                  CallFunc::create([this] { GetMonkey(); })}));
        m_pMonkeyFly->runAction(RotateTo::create(kFlightSeconds, 1440));
        m_pMonkeyFly->runAction(ScaleTo::create(kFlightSeconds, 0.1f * u));
        game::playEffect("getMonkey.mp3");
    }
    FoldMenuBar();
    return true;
}

void MonkeyScene::onTouchMoved(const Touch& touch) {
    trace("MonkeyScene touch moved to (%.1f, %.1f)", touch.location.x, touch.location.y);
}

void MonkeyScene::onTouchEnded(const Touch& touch) {
    log("MonkeyScene touch ended at (%.1f, %.1f)", touch.location.x, touch.location.y);
}

// The score is raised and SceneFresh run before MonkeyReset, which does nothing once m_bGameOver
// is set. If the game is over by then, no further load swings in.
void MonkeyScene::GetMonkey() {
    m_pMonkeyFly->setVisible(false);
    m_bCatching = false;
    flareFire();
    m_nGameScore += 1;
    SceneFresh();
    MonkeyReset();
}

// ---- Clouds ---------------------------------------------------------------------------------

Vec2 MonkeyScene::cloudStart(const Sprite* cloud, double ky) const {
    const double W = m_sizeWin.width, H = m_sizeWin.height, v = Layout::current().v;
    // One content width beyond the right edge, unscaled.
    return {float(W + cloud->contentSize().width), float(H / 2 + ky * skyHeight_ * v)};
}

// Alternates between two steps by means of the flag, with again as the link from each step to the
// next. Each cloud must have only one such chain, or two would flip the same flag.
void MonkeyScene::cloudStep(Sprite* cloud, bool& back, Vec2 start, double seconds,
                            void (MonkeyScene::*again)()) {
    if (!back) {
        back = true;
        const Vec2 to{-cloud->contentSize().width, cloud->position().y};
        cloud->runAction(Sequence::create(
            {MoveTo::create(seconds, to), CallFunc::create([this, again] { (this->*again)(); })}));
    } else {
        cloud->setPosition(start);
        // The next drift starts on the next step of the actions.
        cloud->runAction(Sequence::create({CallFunc::create([this, again] { (this->*again)(); })}));
        // Cleared after the callback is queued, which is in time because the callback runs later.
        // A direct call in its place would find the flag still true and recurse without end.
        back = false;
    }
}

void MonkeyScene::yunAction1() {
    cloudStep(m_pCloud1, m_bCloud1Back, cloudStart(m_pCloud1, kCloud1Y), kCloud1Seconds,
              &MonkeyScene::yunAction1);
}

void MonkeyScene::yunAction2() {
    cloudStep(m_pCloud2, m_bCloud2Back, cloudStart(m_pCloud2, kCloud2Y), kCloud2Seconds,
              &MonkeyScene::yunAction2);
}

nlohmann::json MonkeyScene::state() const {
    nlohmann::json out = MiniGameLayer::state();
    out["m_bCatching"] = m_bCatching;
    out["m_nMonkeyType"] = m_nMonkeyType;
    out["m_nTopIndex"] = m_nTopIndex;
    out["m_bCloud1Back"] = m_bCloud1Back;
    out["m_bCloud2Back"] = m_bCloud2Back;
    return out;
}
