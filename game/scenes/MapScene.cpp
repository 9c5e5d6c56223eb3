/*
 * Builds the stage map and turns presses on it into scene changes. init puts down the ground
 * picture first, because mapOffset measures every map point against that picture's size, and the
 * helpers then add buttons, stars, scenery and the arrow on top. Buttons, stars and arrow read
 * game::stageState once, while the scene is built, and nothing here redraws them afterwards. A
 * stage press passes the input lock, then the check on the stage before it, then the table lookup,
 * and only then reaches game::openStage.
 */
#include "game/scenes/MapScene.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Actions.h"
#include "game/app/GameState.h"
#include "game/app/HostCalls.h"
#include "game/app/Layout.h"
#include "game/app/SceneFactory.h"
#include "game/app/StageTable.h"
#include "game/stageframe/Sound.h"

using namespace engine;
using game::Layout;

RefPtr<Scene> MapScene::scene() {
    return game::sceneWithLayer<MapScene>();
}

// Needs m_pMapGround, so call it only after init has created the ground. kx and ky are offsets
// relative to that picture, which keeps buttons and scenery on their spots at whatever size the
// layout gives.
Vec2 MapScene::mapOffset(double kx, double ky) const {
    return Layout::current().centred(m_pMapGround->contentSize(), kx, ky);
}

// One full scaled width beyond the right edge, so the cloud starts wholly off screen. With W =
// 960, v = 0.5 and a cloud 200 wide, the centre is at 1060 and the left edge at 1010.
Vec2 MapScene::cloudStart(const Sprite* cloud) const {
    const Layout L = Layout::current();
    const Size c = cloud->contentSize();
    return {float(L.W + c.width * L.v), float(L.H - c.height * L.v)};
}

Sprite* MapScene::addMapSprite(const char* frame, int z, double kx, double ky) {
    auto s = Sprite::createFromFrame(frame);
    s->setScale(float(Layout::current().v));
    s->setPosition(mapOffset(kx, ky));
    addChild(s, z);
    return s.get();
}

bool MapScene::init() {
    const Layout L = Layout::current();
    const float u = float(L.u), v = float(L.v);

    audio().playMusic("stagemapback.mp3", true);
    // The track is started even with sound off and paused at once, so the map's own music is the
    // one left waiting.
    if (!m_bVoiceOpen)
        audio().pauseMusic();

    auto ground = Sprite::createFromFile("_dimian.png");
    ground->setName("m_pMapGround");
    ground->setScale(v);
    ground->setPosition(L.centre());
    m_pMapGround = ground.get();
    auto sky = Sprite::createFromFrame("sky.png");
    sky->setScale(v);
    sky->setPosition(L.centre());
    auto cloud1 = Sprite::createFromFrame("yun_1.png");
    auto cloud2 = Sprite::createFromFrame("yun_2.png");
    cloud1->setName("m_pCloud1");
    cloud2->setName("m_pCloud2");
    m_pCloud1 = cloud1.get();
    m_pCloud2 = cloud2.get();
    // The start position must be set before end1 and end2 are worked out below, since they take
    // their height from it.
    for (Sprite* cloud : {m_pCloud1, m_pCloud2}) {
        cloud->setScale(v);
        cloud->setPosition(cloudStart(cloud));
    }
    // Each cloud crosses at the height it starts at, entering right and leaving left.
    const Vec2 end1{-m_pCloud1->contentSize().width * v, m_pCloud1->position().y};
    // MoveTo has an absolute target, so yun1Reset has to put the cloud back on the right at the
    // end of a round. Without it the next round would start at its own target and the cloud would
    // stay out of sight.
    m_pCloud1->runAction(RepeatForever::create([this, end1] {
        return Sequence::create(
            {MoveTo::create(30.0, end1), CallFunc::create([this] { yun1Reset(); })});
    }));
    // The extra second makes this round 31 seconds against 30 for the first cloud, so the gap
    // between them grows by a second a round: after ten rounds this one is ten seconds behind.
    const Vec2 end2{-m_pCloud2->contentSize().width * v, m_pCloud2->position().y};
    m_pCloud2->runAction(RepeatForever::create([this, end2] {
        return Sequence::create({DelayTime::create(1.0), MoveTo::create(30.0, end2),
                                 CallFunc::create([this] { yun2Reset(); })});
    }));
    // The clouds lie between sky and ground, so they pass in front of the one and behind the
    // other.
    addChild(sky, -2);
    addChild(cloud1, -1);
    addChild(cloud2, -1);
    addChild(ground, 0);

    // With the menu at the origin, item positions are layer positions, and mapOffset serves
    // buttons and sprites alike.
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    auto back = MenuItemImage::createFromFrames("anniu_fanhui.png", "anniu_fanhui.png",
                                                [this](Node* s) { menuBackCallBack(s); });
    back->setName("m_pBackItem");
    back->setScale(u);
    // Placed by screen fractions and scaled by u, not tied to the map picture: the height comes to
    // about 0.884 of H, or 565 at H = 640.
    back->setPosition(float(0.1033 * L.W), float(L.H / 2 + 0.383657 * L.H));
    m_pBackItem = back.get();
    menu->addItem(back);
    addStageButtons(menu.get());
    addChild(menu, 18);
    addRatingStars();

    ActionInit();

    addArrow();

    hideAdmobJNI();
    showAdmobInterstitialAdJNI();
    return true;
}

// Pushes the items in stage order, because stageItem finds stage n at index n - 1. Skipping a
// stage or running this twice would break that lookup.
void MapScene::addStageButtons(Menu* menu) {
    const float v = float(Layout::current().v);
    for (int n = 1; n <= game::stageCount(); ++n) {
        const game::StageRow& row = *game::stageRow(n);
        // Stage 1 is open from the start; a later one opens once the stage before it has a state
        // other than 0. States 2, 0, 0 give stages 1 and 2 open and 3 locked. A locked item still
        // takes presses, and menuStageCallBack turns them down.
        const bool open = n == 1 || game::stageState(n - 1) != 0;
        const char* frame = open ? row.openButton : row.lockedButton;
        auto item = MenuItemImage::createFromFrames(
            frame, frame, [this, n](Node* s) { menuStageCallBack(n, s); });
        item->setName("m_pStageItem" + std::to_string(n));
        item->setScale(v);
        item->setPosition(mapOffset(row.button.kx, row.button.ky));
        m_pStageItems.push_back(item.get());
        menu->addItem(item);
    }
}

void MapScene::addRatingStars() {
    for (int n = 1; n <= game::stageCount(); ++n) {
        const game::StageRow& row = *game::stageRow(n);
        if (row.kind != game::StageKind::MiniGame)
            continue;
        for (int k = 1; k <= 3; ++k) {
            // For a mini-game the stored state doubles as the rating: state 2 lights stars 1 and 2
            // and leaves the third unlit.
            const bool lit = game::stageState(n) >= k;
            const game::MapPoint at = row.stars[size_t(k - 1)];
            addMapSprite(lit ? "xingxing_1.png" : "xingxing_2.png", 19, at.kx, at.ky);
        }
    }
}

// The node stays at the screen centre and only its frame changes, so the frame alone decides where
// the arrow points. The loop does not stop at a gap: states 1, 0, 1 end with the frame of stage 4,
// if there is one.
void MapScene::addArrow() {
    const Layout L = Layout::current();
    auto arrow = Sprite::createFromFrame(game::stageRow(1)->arrow);
    arrow->setName("m_pArrow");
    arrow->setScale(float(L.v));
    arrow->setPosition(L.centre());
    addChild(arrow, 18);
    m_pArrow = arrow.get();
    // Each stage whose stage before it is done replaces the frame, so the furthest open stage wins.
    for (int n = 2; n <= game::stageCount(); ++n)
        if (game::stageState(n - 1) > 0)
            m_pArrow->setSpriteFrame(game::stageRow(n)->arrow);
    m_pArrow->runAction(RepeatForever::create([] {
        return Sequence::create({FadeOut(1.0), FadeIn(1.0)});
    }));
}

void MapScene::ActionInit() {
    const float v = float(Layout::current().v);
    addMapSprite("xiong_1.png", 2, -0.0756458, 0.311634);

    Sprite* peeking = addMapSprite("xiong_2.png", 1, -0.0756458, 0.311634);
    // The hidden point is that of xiong_1.png, which has the higher z and is drawn over the
    // peeking bear.
    const Vec2 hidden = mapOffset(-0.0756458, 0.311634), shown = mapOffset(0.0147601, 0.293629);
    // Captured by value, since the action runs long after this function has returned. A round
    // lasts 6.2 seconds, and the shake is undone by its reverse, so the bear ends where it began.
    peeking->runAction(RepeatForever::create([=] {
        auto shake = MoveBy::create(0.1, {-5 * v, 5 * v});
        return Sequence::create({DelayTime::create(3.0), MoveTo::create(0.5, shown),
                                 DelayTime::create(2.0), MoveTo::create(0.5, hidden), shake,
                                 shake->reverse()});
    }));

    Sprite* bird = addMapSprite("bird.png", 1, 0.0682657, -0.32687);
    bird->runAction(RepeatForever::create([v] {
        auto hop = MoveBy::create(0.1, {0, 10 * v});
        auto hop2 = MoveBy::create(0.1, {0, 10 * v});
        return Sequence::create(
            {DelayTime::create(1.0), hop, hop->reverse(), hop2, hop2->reverse()});
    }));

    addMapSprite("fengche_1.png", 1, -0.293358, 0.252078);
    Sprite* wheel = addMapSprite("fengche_2.png", 1, -0.332103, 0.307479);
    // Two whole turns in three seconds, so the wheel ends each round at its starting angle and no
    // jump shows.
    wheel->runAction(RepeatForever::create([] { return RotateBy::create(3.0, 720); }));

    // Up, down, up, down: the bee hovers about one height and never drifts away.
    Sprite* bee = addMapSprite("mifengmap.png", 1, 0.287823, 0.339335);
    bee->runAction(RepeatForever::create([v] {
        auto rise = MoveBy::create(2.0, {0, 20 * v});
        auto rise2 = MoveBy::create(2.0, {0, 20 * v});
        return Sequence::create({rise, rise->reverse(), rise2, rise2->reverse()});
    }));

    addMapSprite("qiuqian_1.png", 4, -0.215867, 0.188366);
    Sprite* swing = addMapSprite("qiuqian_2.png", 3, -0.215867, 0.188366);
    // Moving the anchor to the top middle makes the swing turn about its upper edge. The position
    // then rises by half the scaled height to keep the picture in place: 40 for a picture 100 high
    // at v = 0.8.
    swing->setAnchorPoint({0.5f, 1});
    swing->setPosition(swing->position().x,
                       float(swing->position().y + 0.5 * swing->contentSize().height * v));
    swing->runAction(RepeatForever::create([] {
        return Sequence::create({RotateTo::create(1.0, 5), RotateTo::create(1.0, -5)});
    }));
    addMapSprite("qiuqian_3.png", 2, -0.215867, 0.188366);

    Sprite* melon = addMapSprite("xigua.png", 1, -0.228782, -0.0734072);
    // The angles are absolute, so the melon rests for its second tilted at -5 degrees, and the
    // next shake starts from there.
    melon->runAction(RepeatForever::create([] {
        return Sequence::create({RotateTo::create(0.1, 5), RotateTo::create(0.1, -5),
                                 RotateTo::create(0.1, 5), RotateTo::create(0.1, -5),
                                 DelayTime::create(1.0)});
    }));

    auto fire = ParticleEffect::create("huoyan.plist");
    fire->setName("m_pMapFire");
    fire->setPosition(mapOffset(0.201107, 0.0263158));
    fire->setScale(float(Layout::current().u));
    addChild(fire, 5);
    m_pMapFire = fire.get();
}

void MapScene::yun1Reset() {
    m_pCloud1->setPosition(cloudStart(m_pCloud1));
}
void MapScene::yun2Reset() {
    m_pCloud2->setPosition(cloudStart(m_pCloud2));
}

// Turns a press into a scene change, or into nothing but the click when the input is locked or the
// stage before is not done.
void MapScene::menuStageCallBack(int stage, Node*) {
    // The click sounds even when the stage is locked or input is blocked.
    game::playEffect("stagebutton.mp3");
    if (!m_bTouchVisible)
        return;
    if (stage >= 2 && game::stageState(stage - 1) < 1)
        return;
    if (!game::stageRow(stage)) {
        game::openStage(stage);  // logs that the stage has no scene yet
        return;
    }
    // Set before the stage opens, so that code run by the opening already finds the new id.
    m_nStageId = stage;
    // Disabled so that a second press before the replacement does nothing.
    stageItem(stage)->setEnabled(false);
    game::openStage(stage);
}

void MapScene::menuBackCallBack(Node*) {
    game::playEffect("start.mp3");
    if (!m_bTouchVisible)
        return;
    game::openTitle();
}

void MapScene::onEnter() {
    Layer::onEnter();
    setBackKeyEnabled(true);
    // No panel can be up here: whatever locked the input was left behind with its scene.
    m_bTouchVisible = true;
}

// Unlike the back button, the key does not go straight to the title and does not consult
// m_bTouchVisible.
void MapScene::onBackKey() {
    showAlert();
}
