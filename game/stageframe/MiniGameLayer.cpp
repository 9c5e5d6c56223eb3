/*
 * Runs a timed mini-game from set-up to result panel. init() builds the pieces through
 * setUpPlay(); from then on update() counts whole seconds and calls SceneFresh(), which redraws
 * the clock and bar and wins at a full bar. A win, a tapped bomb and time-up each set m_nOverType
 * and m_bGameOver first and reach GameOver() after a pause, with the clock stopped by the flag
 * meanwhile. GameOver() passes the result to StageLayer, which calls back prepareResultPanel() and
 * afterPanelSlide() as it opens the panel.
 */
#include "game/stageframe/MiniGameLayer.h"

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/app/GameState.h"
#include "game/app/HostCalls.h"
#include "game/app/Layout.h"
#include "game/grownups/GrownUpSettings.h"
#include "game/stageframe/FruitResult.h"
#include "game/stageframe/Rating.h"
#include "game/stageframe/Sound.h"

using namespace engine;

namespace game {

namespace {

// How a game ended, as the result panel shows it.
int panelModeFor(int overType) {
    // Mapped by name, so neither enum depends on the other's numbers. kMapAsked gives -1, which is
    // no panel mode; GameOver() does not ask for it.
    switch (overType) {
        case MiniGameLayer::kWon:
            return FruitResult::kWon;
        case MiniGameLayer::kBombTouched:
            return FruitResult::kBombLost;
        case MiniGameLayer::kTimeUp:
            return FruitResult::kTimeLost;
        default:
            return -1;
    }
}

// Nothing happens until the action is given to runAction(). Run on the layer, a call still waiting
// is cancelled by the layer's stopAllActions().
RefPtr<Action> after(double seconds, std::function<void()> fn) {
    return Sequence::create({DelayTime::create(seconds), CallFunc::create(std::move(fn))});
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------------------------

bool MiniGameLayer::init() {
    audio().playMusic("stage4back.mp3", true);
    // The track is started even with sound off and then paused, so that the voice button's
    // resumeMusic() has a track to resume.
    if (!m_bVoiceOpen)
        audio().pauseMusic();
    Random::shared().seedFromSeconds(director().now());
    m_sizeWin = director().windowSize();
    // Set before setUpPlay(), because the time label takes its first text from m_nCountDown.
    m_nCountDown = m_bGentleGames ? kGentleClockSeconds : kClockSeconds;
    if (!setUpPlay())
        return false;
    runAction(after(0.5, [this] { prepared(); }));
    scheduleUpdate();
    showAdmobJNI();
    showChartBoostJNI();
    return true;
}

// Must run before any ending, since prepareResultPanel() and openResultPanel() use m_pShade
// unchecked. At z 10 the explosion stays under the shade (100) and the panel (101). Its scale and
// place here are provisional: explode() sets both anew.
void MiniGameLayer::addShadeAndExplosion() {
    const Layout L = Layout::current();
    addShade();
    auto explosion = Sprite::createFromFile("baozha.png");
    explosion->setName("m_pExplosion");
    explosion->setScale(float(L.v));
    explosion->setPosition(L.centre());
    explosion->setVisible(false);
    addChild(explosion, 10);
    m_pExplosion = explosion.get();
}

void MiniGameLayer::addHudPiece(const HudRow& row) {
    const Layout L = Layout::current();
    // With a window 1000 wide, kx = 0.25 gives x = 500 + 250 = 750; kx = 0 is the centre.
    const Vec2 at{float(L.W / 2 + row.kx * L.W), float(L.H / 2 + row.ky * L.H)};
    RefPtr<Node> node;
    switch (row.piece) {
        case HudPiece::ProgressBar: {
            auto bar = ProgressBar::create(Sprite::createFromFrame(row.image));
            // Fills from the bottom up; full until the first refresh.
            bar->setMidpoint({0, 0});
            bar->setBarChangeRate({0, 1});
            bar->setPercentage(100);
            m_pProgressBar = bar.get();
            node = bar;
            break;
        }
        case HudPiece::TimeLabel: {
            auto label =
                Label::create(std::to_string(m_nCountDown), "Marker Felt", float(100 * L.u),
                              {float(232 * L.u), float(232 * L.u)}, HAlign::Center, VAlign::Center);
            label->setColor({25, 25, 4, 255});
            m_pTimeLabel = label.get();
            node = label;
            break;
        }
        case HudPiece::FireEffect: {
            auto fire = ParticleEffect::create(row.image);
            fire->setDuration(0.3);
            // Kept stopped until flareFire() restarts it for a burst of 0.3 s.
            fire->stop();
            m_pFireEffect = fire.get();
            node = fire;
            break;
        }
        default: {
            auto sprite = Sprite::createFromFrame(row.image);
            if (row.piece == HudPiece::Star1)
                m_pStar1 = sprite.get();
            else if (row.piece == HudPiece::Star2)
                m_pStar2 = sprite.get();
            else if (row.piece == HudPiece::Star3)
                m_pStar3 = sprite.get();
            if (row.piece == HudPiece::LevelSign) {
                auto number = Sprite::createFromFrame(desc_.levelNumber);
                // The number is a child of the sign and is scaled with it, so its place is worked
                // out from the sign's unscaled size.
                number->setPosition(float(sprite->contentSize().width + 25 * L.u),
                                    sprite->contentSize().height / 2);
                sprite->addChild(number);
            }
            node = sprite;
            break;
        }
    }
    // The label's font size and box already contain u; a node scale on top would apply it twice.
    if (row.piece != HudPiece::TimeLabel)
        node->setScale(float(row.scale == HudScale::U ? L.u : L.v));
    node->setName(row.name);
    node->setPosition(at);
    addChild(node, row.z);
}

void MiniGameLayer::addHud() {
    for (const HudRow& row : desc_.hud)
        addHudPiece(row);
    InitButton();
    // The HUD table must hold a ProgressBar row, as the pointer is used unchecked. The fireworks
    // are only made at the bar; GameWin() moves each to its own place when it fires.
    const Vec2 barAt = m_pProgressBar->position();
    CreateWinEffects(&barAt);
}

void MiniGameLayer::pulseTapHint(Sprite* hint) {
    const float scale = float(2 * Layout::current().u / 3);
    // One round lasts 1 s: two swells of 0.4 s and a rest of 0.2 s. The swell is a fixed 0.2, so
    // with u = 0.9 the hint goes between 0.6 and 0.8.
    hint->runAction(RepeatForever::create([scale] {
        return Sequence::create({ScaleTo::create(0.2, scale + 0.2f), ScaleTo::create(0.2, scale),
                                 ScaleTo::create(0.2, scale + 0.2f), ScaleTo::create(0.2, scale),
                                 DelayTime::create(0.2)});
    }));
}

// ---- Play -----------------------------------------------------------------------------------

Vec2 MiniGameLayer::barFillPoint() const {
    const double v = Layout::current().v;
    const Vec2 bar = m_pProgressBar->position();
    // The content size is unscaled, so v brings it to the size on screen. For a height of 200 and
    // v = 1, share 0 lies 100 below the bar's position, 0.5 on it and 0.75 lies 50 above.
    return {bar.x, float(bar.y + m_pProgressBar->contentSize().height * v * (scoreShare() - 0.5))};
}

void MiniGameLayer::flareFire() {
    m_pFireEffect->restart();
    m_pFireEffect->setPosition(m_pProgressBar->position().x, barFillPoint().y);
}

void MiniGameLayer::explode(Vec2 at) {
    // Set before the 0.3 s bang, so that update() neither ticks nor declares time-up while it
    // plays.
    m_bGameOver = true;
    m_nOverType = kBombTouched;
    const float v = float(Layout::current().v);
    m_pExplosion->setScale(0);
    m_pExplosion->setVisible(true);
    m_pExplosion->setPosition(at);
    m_pExplosion->runAction(
        Sequence::create({ScaleTo::create(0.1, v), ScaleTo::create(0.1, 0.8f * v),
                          ScaleTo::create(0.1, v), CallFunc::create([this] { GameOver(); })}));
    playEffect("bombget.wav");
}

bool MiniGameLayer::bombCostsTime() {
    if (!m_bGentleGames)
        return false;
    // Stops at 0 and ends nothing here: a later update() finds the clock run out and decides by
    // the score.
    m_nCountDown = std::max(0, m_nCountDown - kGentleBombCost);
    log("gentle mini-game: a bomb costs %d s, %d s left", kGentleBombCost, m_nCountDown);
    m_pTimeLabel->setText(std::to_string(m_nCountDown));
    playEffect("bombget.wav");
    shake();
    return true;
}

void MiniGameLayer::shake() {
    // A few quick steps either way and back home; the ending puts the layer home too.
    const float d = float(20 * Layout::current().u);
    const double step = kGentleShakeSeconds / 6;
    // MoveBy is relative, so a new shake begun while the old one is off centre would swing about
    // the wrong point. The old one is stopped and the layer put home first.
    if (shake_ && !shake_->isDone() && !shake_->isStopped())
        stopAction(shake_.get());
    setPosition(0, 0);
    // With d = 20 the layer goes to 20, -20, 20, -20, 20 and 0. The moves add up to zero, and the
    // last call clears any rounding left over.
    auto shaking =
        Sequence::create({MoveBy::create(step, {d, 0}), MoveBy::create(step, {-2 * d, 0}),
                          MoveBy::create(step, {2 * d, 0}), MoveBy::create(step, {-2 * d, 0}),
                          MoveBy::create(step, {2 * d, 0}), MoveBy::create(step, {-d, 0}),
                          CallFunc::create([this] { setPosition(0, 0); })});
    shake_ = shaking;
    runAction(shaking);
}

void MiniGameLayer::SceneFresh() {
    const float f = scoreShare();
    m_pTimeLabel->setText(std::to_string(m_nCountDown));
    log("m_nGameScore, %f", double(f));
    log("m_nGameScore, %f", double(m_nGameScore));
    log("m_nGameScore, %d", desc_.scoreToFill);
    m_pProgressBar->runAction(ProgressTo::create(0.1, f * 100));
    // A lit star stays lit: only the star of the current band is touched.
    Sprite* const starOfBand[4] = {nullptr, m_pStar3, m_pStar2, m_pStar1};
    // The stars are lit from m_pStar3 to m_pStar1: a share of 0.6 rates 1 and lights m_pStar3.
    // Rating 0 picks the null entry and lights nothing.
    if (Sprite* star = starOfBand[starRating(f)])
        star->setSpriteFrame("xingxing2_.png");
    // An exact test is enough, because a score equal to scoreToFill divides to precisely 1.
    if (f == 1.0f)
        winGame();
}

void MiniGameLayer::winGame() {
    m_nOverType = kWon;
    m_bGameOver = true;
    // Stored now, not when the panel's stars pop: a back key during the fireworks leaves for the
    // map before that, and the unlock would be lost. The stored rating never goes down.
    const int rating = starRating(scoreShare());
    if (rating > 0 && stageState(frameDesc().number) < rating)
        storeStageState(frameDesc().number, rating);
    playEffect("win.mp3");
    // GameWin() fires its five bursts from 0.5 s to 0.9 s, each 1 s long, so they have stopped
    // emitting before the panel comes at 2.5 s.
    runAction(after(0.5, [this] { GameWin(); }));
    runAction(after(2.5, [this] { GameOver(); }));
}

void MiniGameLayer::update(float dt) {
    if (m_bGameStart && m_nCountDown >= 0 && !m_bGameOver) {
        m_fSecondTimer += dt;
        if (m_fSecondTimer >= 1) {
            // What went beyond the second is dropped, so the clock never runs fast.
            m_fSecondTimer = 0;
            --m_nCountDown;
            SceneFresh();
        }
    }
    // The flag is tested again because SceneFresh() above may just have won. While a catch is in
    // flight the decision waits for a later frame.
    if (clockRanOut() && !m_bGameOver && !catchInFlight()) {
        // A share of 0.6 at time-up still wins with rating 1; 0.5 rates 0 and loses.
        if (starRating(scoreShare()) > 0) {
            winGame();
        } else {
            m_nOverType = kTimeUp;
            m_bGameOver = true;
            runAction(after(0.5, [this] { GameOver(); }));
        }
    }
}

// ---- Ending ---------------------------------------------------------------------------------

bool MiniGameLayer::barIgnoresPresses() const {
    // The input gate closes only when the panel opens. Until then this flag keeps the map button
    // from overwriting m_nOverType and opening a panel of its own.
    return StageLayer::barIgnoresPresses() || m_bGameOver;
}

void MiniGameLayer::GameOver() {
    m_pExplosion->setVisible(false);
    switch (m_nOverType) {
        case kWon:
            m_bFinishGame = true;
            GameOver(panelModeFor(m_nOverType), scoreShare());
            break;
        case kBombTouched:
        case kTimeUp:
            m_bFinishGame = false;
            GameOver(panelModeFor(m_nOverType), 0);
            break;
        default:  // the map confirmation is not an ending
            break;
    }
}

void MiniGameLayer::prepareResultPanel() {
    // The layer's own timers (fireworks, the ending pause) end here; its children's actions go on.
    stopAllActions();
    // The shake's own return home was stopped with the other actions. The panel is a child of this
    // layer and would sit off centre with it.
    setPosition(0, 0);
    removePlayPieces();
    m_pShade->setVisible(true);
    m_bGameOver = true;
}

RefPtr<Action> MiniGameLayer::afterPanelSlide(FruitResult* panel) {
    // Null makes openResultPanel() run the slide with nothing after it.
    if (panel->m_nShowType != FruitResult::kWon)
        return nullptr;
    return CallFunc::create([this, panel] { StarGet(panel); });
}

void MiniGameLayer::StarGet(FruitResult* panel) {
    if (m_nOverType != kWon)
        return;
    Sprite* stars[3] = {panel->winStar(1), panel->winStar(2), panel->winStar(3)};
    for (Sprite* star : stars) {
        // Scaled to nothing before being shown, so a star waiting for its delay is not seen at
        // full size.
        star->setScale(0);
        star->setVisible(true);
    }
    auto pop = [] {
        return std::vector<RefPtr<Action>>{ScaleTo::create(0.1, 1.2f), ScaleTo::create(0.1, 1.0f),
                                           ScaleTo::create(0.1, 1.2f), ScaleTo::create(0.1, 1.0f)};
    };
    // A pop takes 0.4 s, so each star starts as the one before settles, and the award is over
    // after 1.2 s.
    constexpr double kPopDelay[3] = {0, 0.4, 0.8};
    for (int i = 0; i < 3; ++i) {
        std::vector<RefPtr<Action>> steps = pop();
        if (kPopDelay[i] > 0)
            steps.insert(steps.begin(), DelayTime::create(kPopDelay[i]));
        stars[i]->runAction(Sequence::create(std::move(steps)));
    }
}

nlohmann::json MiniGameLayer::state() const {
    nlohmann::json out = StageLayer::state();
    out["m_bGameStart"] = m_bGameStart;
    out["m_nCountDown"] = m_nCountDown;
    out["m_fSecondTimer"] = m_fSecondTimer;
    out["m_bGameOver"] = m_bGameOver;
    out["m_nOverType"] = m_nOverType;
    out["m_nGameScore"] = m_nGameScore;
    return out;
}

}  // namespace game
