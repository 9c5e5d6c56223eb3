#include "game/stages/fruit/FruitScene.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/app/GameState.h"
#include "game/app/HostCalls.h"
#include "game/app/Layout.h"
#include "game/app/SceneFactory.h"
#include "game/stageframe/Rating.h"
#include "game/stageframe/Sound.h"

using namespace engine;
using game::Layout;

namespace {

constexpr game::MiniGameDesc kFruitGame{{2, 99, false}, float(FruitScene::kFruitsToFill)};

// CreateFruit's first argument picks one of these.
constexpr const char* kFruitFrames[7] = {"caomei.png", "li.png",    "mangguo.png", "pingguo1.png",
                                         "shiliu.png", "taozi.png", "boluo.png"};

constexpr double kFallSeconds = 4.0;    // from above the top edge to below the bottom
constexpr double kFlightSeconds = 0.5;  // a caught fruit's flight into the bar

// A point of the window as fractions of its size from the centre.
Vec2 windowPoint(const Layout& L, double kx, double ky) {
    return {float(L.W / 2 + kx * L.W), float(L.H / 2 + ky * L.H)};
}

}  // namespace

FruitScene::FruitScene() : MiniGameLayer(kFruitGame) {}

RefPtr<Scene> FruitScene::scene() {
    return game::sceneWithLayer<FruitScene>();
}

bool FruitScene::init() {
    const Layout L = Layout::current();
    const float u = float(L.u), v = float(L.v);
    const float pieceScale = float(2 * L.u / 3);

    audio().playMusic("stage4back.mp3", true);
    if (!m_bVoiceOpen)
        audio().pauseMusic();

    Random::shared().seed(long(director().now()));
    m_sizeWin = director().windowSize();
    const double W = m_sizeWin.width, H = m_sizeWin.height;

    auto add = [this](RefPtr<Sprite> s, const char* name, float scale, int z, Vec2 at) {
        if (name)
            s->setName(name);
        s->setScale(scale);
        s->setPosition(at);
        addChild(s, z);
        return s.get();
    };
    auto addFrame = [&](const char* frame, const char* name, float scale, int z, Vec2 at) {
        return add(Sprite::createFromFrame(frame), name, scale, z, at);
    };

    // The pieces start above the top edge in falling order: bomb 2 lowest, then bomb 1, the fruit.
    m_pFruit = addFrame("boluo.png", "m_pFruit", pieceScale, 2, {float(W), float(H + 600 * L.u)});
    m_pBomb1 = addFrame("boluo.png", "m_pBomb1", pieceScale, 2, {float(W), float(H + 400 * L.u)});
    m_pBomb2 = addFrame("boluo.png", "m_pBomb2", pieceScale, 2, {float(W), float(H + 200 * L.u)});
    m_pFruit->setTag(1);
    m_pBomb1->setTag(2);
    m_pBomb2->setTag(3);
    m_pBomb1->setVisible(false);
    m_pBomb2->setVisible(false);
    m_pTapIt = addFrame("tap it.png", "m_pTapIt", pieceScale, 2, m_pFruit->position());
    m_pTapIt->setTag(4);

    Sprite* background =
        add(Sprite::createFromFile("beijing2.png"), "background", v, 1, L.centre());
    addShade();
    m_pExplosion = add(Sprite::createFromFile("baozha.png"), "m_pExplosion", v, 10, L.centre());
    m_pExplosion->setVisible(false);

    const Vec2 clockAt = windowPoint(L, -0.398524, 0.31856);
    addFrame("daojishi.png", "clockBack", u, 2, clockAt);
    Sprite* sign = addFrame("level2.png", "levelSign", u, 2, windowPoint(L, -0.398524, 0.246537));
    auto number = Sprite::createFromFrame("2_.png");
    number->setPosition(float(sign->contentSize().width + 25 * L.u),
                        sign->contentSize().height / 2);
    sign->addChild(number);

    m_pStar1 = addFrame("xingxing2.png", "m_pStar1", u, 5, windowPoint(L, -0.439114, 0.0747922));
    m_pStar2 = addFrame("xingxing2.png", "m_pStar2", u, 5, windowPoint(L, -0.439114, 0.00554016));
    m_pStar3 = addFrame("xingxing2.png", "m_pStar3", u, 5, windowPoint(L, -0.439114, -0.126039));

    const Vec2 barAt = windowPoint(L, -0.402214, -0.17036);
    addFrame("jindutiao.png", "barFrame", v, 4, barAt);
    auto bar = ProgressBar::create(Sprite::createFromFrame("tiao.png"));
    bar->setName("m_pProgressBar");
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(100);
    bar->setScale(v);
    bar->setPosition(barAt);
    addChild(bar, 2);
    m_pProgressBar = bar.get();
    addFrame("pingguo2.png", "fruitIcon", u, 2, windowPoint(L, -0.402214, 0.144044));

    auto label =
        Label::create(std::to_string(kClockSeconds), "Marker Felt", float(100 * L.u),
                      {float(232 * L.u), float(232 * L.u)}, HAlign::Center, VAlign::Center);
    label->setName("m_pTimeLabel");
    label->setColor({25, 25, 4, 255});
    label->setPosition(clockAt);
    addChild(label, 3);
    m_pTimeLabel = label.get();

    InitButton();

    auto fire = ParticleEffect::create("Fire.plist");
    fire->setName("m_pFireEffect");
    fire->setDuration(0.3);
    fire->stop();
    fire->setScale(u);
    fire->setPosition(barAt);
    addChild(fire, 3);
    m_pFireEffect = fire.get();
    CreateWinEffects(&barAt);
    auto flame = ParticleEffect::create("huoyan.plist");
    flame->setName("m_pFlameEffect");
    flame->setScale(u);
    flame->setPosition(L.centred(background->contentSize(), 0.289668, -0.430748));
    addChild(flame, 30);
    m_pFlameEffect = flame.get();

    runAction(
        Sequence::create({DelayTime::create(0.5), CallFunc::create([this] { FruitPrepared(); })}));
    scheduleUpdate();
    showAdmobJNI();
    showChartBoostJNI();
    return true;
}

float FruitScene::randomX() const {
    const double u = Layout::current().u;
    const long r = Random::shared().next();
    return float(400 * u + (2 * 300 * u / 3) * (double(r % 600) / 200));
}

Vec2 FruitScene::barFillPoint() const {
    const double v = Layout::current().v;
    const Vec2 bar = m_pProgressBar->position();
    return {bar.x, float(bar.y + m_pProgressBar->contentSize().height * v * (scoreShare() - 0.5))};
}

void FruitScene::CreateFruit(int kind, int bombs) {
    if (kind >= 0 && kind <= 6)
        m_pFruit->setSpriteFrame(kFruitFrames[kind]);
    m_pFruit->setPosition(randomX(), m_pFruit->position().y);
    // A caught fruit comes back spun and shrunk.
    m_pFruit->setScale(float(2 * Layout::current().u / 3));
    m_pFruit->setRotation(0);
    if (m_pBomb1->isVisible())  // a bomb pass is under way
        return;
    for (Sprite* bomb : {m_pBomb1, m_pBomb2}) {
        if (bombs == 0)
            bomb->setSpriteFrame("zhadan.png");
        bomb->setVisible(bombs == 0);
    }
    m_pBomb1->setPosition(randomX(), m_pBomb1->position().y);
    m_pBomb2->setPosition(randomX(), m_pBomb2->position().y);
}

void FruitScene::FruitPrepared() {
    const double u = Layout::current().u, H = m_sizeWin.height;
    const float scale = float(2 * u / 3);
    CreateFruit(int(Random::shared().next() % 7), 1);
    const Vec2 at = m_pFruit->position();
    // The first fruit stops at mid-height and waits there for its tap.
    m_pFruit->runAction(MoveTo::create(kFallSeconds, {at.x, float(H / 2)}));
    m_pTapIt->setPosition(at.x, float(at.y + 200 * u));
    m_pTapIt->runAction(MoveTo::create(kFallSeconds, {at.x, float(H / 2 + 200 * u)}));
    m_pTapIt->runAction(RepeatForever::create([scale] {
        return Sequence::create({ScaleTo::create(0.2, scale + 0.2f), ScaleTo::create(0.2, scale),
                                 ScaleTo::create(0.2, scale + 0.2f), ScaleTo::create(0.2, scale),
                                 DelayTime::create(0.2)});
    }));
}

bool FruitScene::onTouchBegan(const Touch& touch) {
    if (!m_bTouchVisible)
        return true;
    const Vec2 at = convertToNodeSpace(touch.location);
    log("FruitScene touch began at (%.1f, %.1f)", at.x, at.y);
    if (!m_bGameOver) {
        if (m_pFruit->boundingBox().contains(at)) {
            if (!m_bGameStart) {
                m_pTapIt->stopAllActions();
                // 500 points, not scaled: anywhere off the window will do.
                m_pTapIt->setPosition(m_sizeWin.width + 500, m_sizeWin.height + 500);
                m_bGameStart = true;
            }
            // A second tap on a flying fruit starts its flight again from where it is; only the
            // flight that ends counts the catch.
            m_pFruit->stopAllActions();
            m_pFruit->runAction(Sequence::create({MoveTo::create(kFlightSeconds, barFillPoint()),
                                                  CallFunc::create([this] { GetFruit(); })}));
            m_pFruit->runAction(RotateTo::create(kFlightSeconds, 1440));
            m_pFruit->runAction(ScaleTo::create(kFlightSeconds, float(0.1 * Layout::current().u)));
            game::playEffect("fruitget.mp3");
        }
        if (m_pBomb1->isVisible() &&
            (m_pBomb1->boundingBox().contains(at) || m_pBomb2->boundingBox().contains(at))) {
            m_bGameOver = true;
            m_pExplosion->setScale(0);
            m_pExplosion->setVisible(true);
            for (Sprite* piece : {m_pBomb1, m_pBomb2, m_pFruit})
                piece->stopAllActions();
            m_nOverType = kBombTouched;
            const float v = float(Layout::current().v);
            m_pExplosion->setPosition(at);
            m_pExplosion->runAction(Sequence::create(
                {ScaleTo::create(0.1, v), ScaleTo::create(0.1, 0.8f * v), ScaleTo::create(0.1, v),
                 CallFunc::create([this] { GameOver(); })}));
            game::playEffect("bombget.wav");
            return true;
        }
    }
    FoldMenuBar();
    return true;
}

void FruitScene::onTouchMoved(const Touch& touch) {
    log("FruitScene touch moved to (%.1f, %.1f)", touch.location.x, touch.location.y);
}

void FruitScene::onTouchEnded(const Touch& touch) {
    log("FruitScene touch ended at (%.1f, %.1f)", touch.location.x, touch.location.y);
}

void FruitScene::GetFruit() {
    m_pFireEffect->restart();
    m_pFireEffect->setPosition(m_pProgressBar->position().x, barFillPoint().y);
    m_nGameScore += 1;
    SceneFresh();
    FruitReset();
}

void FruitScene::FruitReset() {
    m_pFruit->stopAllActions();
    if (m_bGameOver)
        return;
    const double u = Layout::current().u, H = m_sizeWin.height;
    m_pFruit->setPosition(m_pFruit->position().x, float(H + 600 * u));
    const long r1 = Random::shared().next();
    const long r2 = Random::shared().next();
    // The second argument is 0, 1 or 2: a new bomb pass one time in three.
    CreateFruit(int(r1 % 7), int((r2 % 600) / 200));
    m_pFruit->runAction(
        Sequence::create({MoveTo::create(kFallSeconds, {m_pFruit->position().x, float(-200 * u)}),
                          CallFunc::create([this] { FruitReset(); })}));
    // The bombs' moves already running are kept: each reset during a pass adds a pair, and the
    // first of bomb 1's moves to end closes the pass.
    if (m_pBomb1->isVisible()) {
        m_pBomb1->runAction(Sequence::create(
            {MoveTo::create(kFallSeconds, {m_pBomb1->position().x, float(-400 * u)}),
             CallFunc::create([this] { BombReset(); })}));
        m_pBomb2->runAction(
            MoveTo::create(kFallSeconds, {m_pBomb2->position().x, float(-600 * u)}));
    }
}

void FruitScene::BombReset() {
    const double u = Layout::current().u, H = m_sizeWin.height;
    const float x = m_pFruit->position().x;
    m_pBomb1->stopAllActions();
    m_pBomb2->stopAllActions();
    m_pBomb1->setVisible(false);
    m_pBomb2->setVisible(false);
    m_pBomb1->setPosition(x, float(H + 400 * u));
    m_pBomb2->setPosition(x, float(H + 200 * u));
}

void FruitScene::SceneFresh() {
    const float f = scoreShare();
    m_pTimeLabel->setText(std::to_string(m_nCountDown));
    log("m_nGameScore, %f", double(f));
    log("m_nGameScore, %f", double(m_nGameScore));
    log("m_nGameScore, %d", kFruitsToFill);
    m_pProgressBar->runAction(ProgressTo::create(0.1, f * 100));
    // A lit star stays lit: only the star of the current band is touched.
    Sprite* const starOfBand[4] = {nullptr, m_pStar3, m_pStar2, m_pStar1};
    if (Sprite* star = starOfBand[game::starRating(f)])
        star->setSpriteFrame("xingxing2_.png");
    if (f == 1.0f)
        winGame();
}

void FruitScene::winGame() {
    m_nOverType = kWon;
    m_bGameOver = true;
    game::playEffect("win.mp3");
    runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([this] { GameWin(); })}));
    runAction(Sequence::create({DelayTime::create(2.5), CallFunc::create([this] { GameOver(); })}));
}

void FruitScene::update(float dt) {
    if (m_bTouchVisible)
        m_pShade->setVisible(false);
    if (m_bGameStart && m_nCountDown >= 0 && !m_bGameOver) {
        m_fSecondTimer += dt;
        if (m_fSecondTimer >= 1) {
            // What went beyond the second is dropped, so the clock never runs fast.
            m_fSecondTimer = 0;
            --m_nCountDown;
            SceneFresh();
        }
    }
    if (m_nCountDown <= 0 && !m_bGameOver) {
        if (game::starRating(scoreShare()) > 0) {
            winGame();
        } else {
            m_nOverType = kTimeUp;
            m_bGameOver = true;
            runAction(Sequence::create(
                {DelayTime::create(0.5), CallFunc::create([this] { GameOver(); })}));
        }
    }
}

void FruitScene::removePlayPieces() {
    for (Sprite* piece : {m_pFruit, m_pBomb1, m_pBomb2})
        piece->removeFromParent();
    m_pFruit = m_pBomb1 = m_pBomb2 = nullptr;
}

nlohmann::json FruitScene::state() const {
    nlohmann::json out = MiniGameLayer::state();
    out["m_bGameStart"] = m_bGameStart;
    out["m_nCountDown"] = m_nCountDown;
    out["m_fSecondTimer"] = m_fSecondTimer;
    return out;
}
