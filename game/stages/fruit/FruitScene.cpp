/*
 * Recycles one fruit sprite and two bomb sprites through a tapping round instead of making new
 * ones. setUpPlay builds them above the top edge and FruitPrepared drops the first fruit. From
 * then on a finished catch (onTouchBegan, the flight, GetFruit) or a missed fall leads to
 * FruitReset, which lets CreateFruit redraw the pieces and sends them down again. Action callbacks
 * drive this loop, so stopping a sprite's actions also cancels the step that was to follow.
 * setUpPlay has to run first, since the other methods use the sprites unchecked.
 */
#include "game/stages/fruit/FruitScene.h"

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
constexpr game::HudRow kFruitHud[] = {
    {HudPiece::ClockBack, "clockBack", "daojishi.png", 2, HudScale::U, -0.398524, 0.31856},
    {HudPiece::LevelSign, "levelSign", "level2.png", 2, HudScale::U, -0.398524, 0.246537},
    {HudPiece::Star1, "m_pStar1", "xingxing2.png", 5, HudScale::U, -0.439114, 0.0747922},
    {HudPiece::Star2, "m_pStar2", "xingxing2.png", 5, HudScale::U, -0.439114, 0.00554016},
    {HudPiece::Star3, "m_pStar3", "xingxing2.png", 5, HudScale::U, -0.439114, -0.126039},
    {HudPiece::BarFrame, "barFrame", "jindutiao.png", 4, HudScale::V, -0.402214, -0.17036},
    {HudPiece::ProgressBar, "m_pProgressBar", "tiao.png", 2, HudScale::V, -0.402214, -0.17036},
    {HudPiece::Icon, "fruitIcon", "pingguo2.png", 2, HudScale::U, -0.402214, 0.144044},
    {HudPiece::TimeLabel, "m_pTimeLabel", nullptr, 3, HudScale::U, -0.398524, 0.31856},
    {HudPiece::FireEffect, "m_pFireEffect", "Fire.plist", 3, HudScale::U, -0.402214, -0.17036},
};

constexpr game::MiniGameDesc kFruitGame{
    {2, 99, false}, FruitScene::kFruitsToFill, "2_.png", kFruitHud};

// CreateFruit's first argument picks one of these.
constexpr const char* kFruitFrames[7] = {"caomei.png", "li.png",    "mangguo.png", "pingguo1.png",
                                         "shiliu.png", "taozi.png", "boluo.png"};

// The first fruit gets the same time for its shorter drop to mid-height, so it moves more slowly
// than the later ones.
constexpr double kFallSeconds = 4.0;    // from above the top edge to below the bottom
constexpr double kFlightSeconds = 0.5;  // a caught fruit's flight into the bar

}  // namespace

FruitScene::FruitScene() : MiniGameLayer(kFruitGame) {}

RefPtr<Scene> FruitScene::scene() {
    return game::sceneWithLayer<FruitScene>();
}

// The frame shared by the three pieces is a placeholder: CreateFruit sets the fruit's frame before
// its fall and the bombs' frame before they are shown.
bool FruitScene::setUpPlay() {
    const Layout L = Layout::current();
    const float v = float(L.v);
    // CreateFruit sets this same scale again after a catch, so the two expressions have to agree.
    const float pieceScale = float(2 * L.u / 3);

    const double W = m_sizeWin.width, H = m_sizeWin.height;

    auto add = [this](RefPtr<Sprite> s, const char* name, float scale, int z, Vec2 at) {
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
    addShadeAndExplosion();
    addHud();

    auto flame = ParticleEffect::create("huoyan.plist");
    flame->setName("m_pFlameEffect");
    flame->setScale(float(L.u));
    flame->setPosition(L.centred(background->contentSize(), 0.289668, -0.430748));
    addChild(flame, 30);
    m_pFlameEffect = flame.get();
    return true;
}

// r % 600 divided by 200 runs from 0 to 2.995 and is multiplied by 200u. A remainder of 300, for
// example, gives 1.5 and so 400u + 300u = 700u.
float FruitScene::randomX() const {
    const double u = Layout::current().u;
    const long r = Random::shared().next();
    return float(400 * u + (2 * 300 * u / 3) * (double(r % 600) / 200));
}

// Redraws the pieces for a new fall without starting it. A kind outside 0 to 6 keeps the present
// frame, and bombs starts a pass when it is 0, not when it is positive.
void FruitScene::CreateFruit(int kind, int bombs) {
    if (kind >= 0 && kind <= 6)
        m_pFruit->setSpriteFrame(kFruitFrames[kind]);
    // The y is kept, so the caller must already have lifted the fruit above the top edge.
    m_pFruit->setPosition(randomX(), m_pFruit->position().y);
    // A caught fruit comes back spun and shrunk.
    m_pFruit->setScale(float(2 * Layout::current().u / 3));
    m_pFruit->setRotation(0);
    // Bomb 1's visibility stands for the whole pass, as the pair is shown and hidden together.
    // Returning here keeps falling bombs from jumping sideways or vanishing when a new fruit
    // starts.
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

// Passing 1 for bombs keeps them out until the first catch. This fall has no callback, so an
// untapped fruit is not recycled.
void FruitScene::FruitPrepared() {
    const double u = Layout::current().u, H = m_sizeWin.height;
    CreateFruit(int(Random::shared().next() % 7), 1);
    const Vec2 at = m_pFruit->position();
    // The first fruit stops at mid-height and waits there for its tap.
    m_pFruit->runAction(MoveTo::create(kFallSeconds, {at.x, float(H / 2)}));
    // The hint starts 200u above the fruit and ends 200u above it in the same time, so the gap
    // holds all the way down.
    m_pTapIt->setPosition(at.x, float(at.y + 200 * u));
    m_pTapIt->runAction(MoveTo::create(kFallSeconds, {at.x, float(H / 2 + 200 * u)}));
    pulseTapHint(m_pTapIt);
}

bool FruitScene::onTouchBegan(const Touch& touch) {
    if (!m_bTouchVisible)
        return true;
    const Vec2 at = convertToNodeSpace(touch.location);
    log("FruitScene touch began at (%.1f, %.1f)", at.x, at.y);
    // Fruit and bombs are both tested for the same tap, the fruit first, so one tap can start a
    // flight and then hit a bomb as well.
    if (!m_bGameOver && !clockRanOut()) {
        if (m_pFruit->boundingBox().contains(at)) {
            m_bCatching = true;
            if (!m_bGameStart) {
                m_pTapIt->stopAllActions();
                // 500 points, not scaled: anywhere off the window will do.
                m_pTapIt->setPosition(m_sizeWin.width + 500, m_sizeWin.height + 500);
                m_bGameStart = true;
            }
            // A second tap on a flying fruit starts its flight again from where it is; only the
            // flight that ends counts the catch.
            m_pFruit->stopAllActions();
            // With the old actions stopped, the fall's callback to FruitReset is gone and cannot
            // recycle the fruit in mid-flight. GetFruit ends the flight instead, while four full
            // turns and the shrinking run beside it over the same half second.
            m_pFruit->runAction(Sequence::create({MoveTo::create(kFlightSeconds, barFillPoint()),
                                                  CallFunc::create([this] { GetFruit(); })}));
            m_pFruit->runAction(RotateTo::create(kFlightSeconds, 1440));
            m_pFruit->runAction(ScaleTo::create(kFlightSeconds, float(0.1 * Layout::current().u)));
            game::playEffect("fruitget.mp3");
        }
        if (m_pBomb1->isVisible() &&
            (m_pBomb1->boundingBox().contains(at) || m_pBomb2->boundingBox().contains(at))) {
            // Gentle: the pair goes, a fruit on its way still lands.
            if (bombCostsTime()) {
                BombReset();
                FoldMenuBar();
                return true;
            }
            // Stopping the fruit too drops the GetFruit callback of a flight under way, so a catch
            // cut short by a bomb is not counted.
            for (Sprite* piece : {m_pBomb1, m_pBomb2, m_pFruit})
                piece->stopAllActions();
            explode(at);
            return true;
        }
    }
    FoldMenuBar();
    return true;
}

void FruitScene::onTouchMoved(const Touch& touch) {
    trace("FruitScene touch moved to (%.1f, %.1f)", touch.location.x, touch.location.y);
}

void FruitScene::onTouchEnded(const Touch& touch) {
    log("FruitScene touch ended at (%.1f, %.1f)", touch.location.x, touch.location.y);
}

void FruitScene::GetFruit() {
    // Cleared before SceneFresh, so catchInFlight() already answers false if it is asked from
    // there.
    m_bCatching = false;
    flareFire();
    m_nGameScore += 1;
    SceneFresh();
    FruitReset();
}

// Ends one fall or flight and starts the next, called from the fruit's own actions. The stop comes
// first so that a turn or shrink ending in the same frame cannot overwrite the values CreateFruit
// restores.
void FruitScene::FruitReset() {
    m_pFruit->stopAllActions();
    m_bCatching = false;
    // Tested after the flag is cleared: once the game is over no new fruit starts, but the catch
    // still counts as finished.
    if (m_bGameOver)
        return;
    const double u = Layout::current().u, H = m_sizeWin.height;
    m_pFruit->setPosition(m_pFruit->position().x, float(H + 600 * u));
    const long r1 = Random::shared().next();
    const long r2 = Random::shared().next();
    // The second argument is 0, 1 or 2: a new bomb pass one time in three.
    CreateFruit(int(r1 % 7), int((r2 % 600) / 200));
    // From H + 600u to -200u is H + 800u. Bomb 1 (H + 400u to -400u) and bomb 2 (H + 200u to
    // -600u) cover the same distance in the same time, so pieces that start together fall at one
    // speed, 200u apart.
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

// Closes a bomb pass and parks the pair at the heights setUpPlay gave them, where the next pass
// starts. The x is provisional, as CreateFruit draws a new one while the bombs are hidden.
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

void FruitScene::update(float dt) {
    if (m_bTouchVisible)
        m_pShade->setVisible(false);
    MiniGameLayer::update(dt);
}

// The pointers do not own the sprites, so they are cleared as the sprites leave the layer. Touches
// and action callbacks that use the pieces must be over by then.
void FruitScene::removePlayPieces() {
    for (Sprite* piece : {m_pFruit, m_pBomb1, m_pBomb2})
        piece->removeFromParent();
    m_pFruit = m_pBomb1 = m_pBomb2 = nullptr;
}
