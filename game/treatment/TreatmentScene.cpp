#include "game/treatment/TreatmentScene.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "game/app/GameState.h"
#include "game/app/HostCalls.h"
#include "game/app/Layout.h"
#include "game/stageframe/FruitResult.h"
#include "game/stageframe/Sound.h"
#include "game/treatment/HintArrow.h"

using namespace engine;

namespace game {

// Seconds of each half of the welcome panel's pop (constexpr: this file's own).
constexpr double kWelcomeGrow = 0.1;

// ---- Set-up ---------------------------------------------------------------------------------

bool TreatmentScene::init() {
    if (!desc_.fitsItsTools()) {
        log("%s: markers or check order unlike its %zu tools", typeName(), desc_.tools.size());
        return false;
    }
    audio().playMusic("stage5back.mp3", true);
    if (!m_bVoiceOpen)
        audio().pauseMusic();
    // A tool follows the finger that picked it up; a palm resting elsewhere blocks nothing.
    setSingleTouch(true);
    InitButton();
    InitScene();
    if (desc_.particlesBeforeWelcome) {
        InitParticle();
        ShowWelcom();
    } else {
        ShowWelcom();
        InitParticle();
    }
    m_nToolIndex = -1;
    clearHeldItems();
    starFlags_.assign(size_t(tasks()), 0);
    m_nFaceState = 0;
    resetStageFlags();
    scheduleUpdate();
    showAdmobJNI();
    return true;
}

void TreatmentScene::releaseLists() {
    m_pToolArray.clear();
    m_pMoveArray.clear();
}

void TreatmentScene::addBackground(const char* picture) {
    const Layout L = Layout::current();
    auto bg = Sprite::createFromFile(picture);
    bg->setName("m_pBackground");
    bg->setScale(float(L.v));
    bg->setPosition(L.centre());
    addChild(bg, 1);
    m_pBackground = bg.get();
}

Vec2 TreatmentScene::centredPoint(Size size, double kx, double ky) const {
    return Layout::current().centred(size, kx, ky);
}

Vec2 TreatmentScene::backgroundPoint(double kx, double ky) const {
    return centredPoint(m_pBackground->contentSize(), kx, ky);
}

Vec2 TreatmentScene::shelfPoint(Offset at) const {
    const Size s = m_pShelf->contentSize();
    return {float(s.width * 0.5 + at.kx * s.width), float(s.height * 0.5 + at.ky * s.height)};
}

void TreatmentScene::addShelfWithTools() {
    const Layout L = Layout::current();
    const float u = float(L.u);
    m_pToolArray.clear();
    m_pMoveArray.clear();
    shelfRight_ = m_bShelfRight;
    auto shelf = Sprite::createFromFrame(desc_.shelf.frame);
    shelf->setName("m_pShelf");
    // On the right the shelf is the left one turned over about the window's middle: its corner
    // at the right edge, stretched by -u across, so its tools and markers turn over with it.
    shelf->setScaleX(float(shelfSide() * u));
    shelf->setScaleY(float(L.v));
    const float edge = shelfRight_ ? float(L.W) : 0;
    if (desc_.shelf.hangs && shelfRight_) {
        // The menu bar keeps the top right: a hanging shelf there hangs from just under it,
        // drawn smaller by as much, so that it ends as far above the bottom as before.
        const float top = barBottom() - float(8 * u);
        const float k = top / float(L.H);
        shelf->setScaleX(float(shelfSide() * u * k));
        shelf->setScaleY(float(L.v * k));
        shelf->setAnchorPoint({0, 1});
        shelf->setPosition(edge, top);
    } else if (desc_.shelf.hangs) {
        shelf->setAnchorPoint({0, 1});
        shelf->setPosition(edge, float(L.H));
    } else {
        shelf->setAnchorPoint({0, 0});
        shelf->setPosition(edge, 0);
    }
    addChild(shelf, desc_.shelf.z);
    m_pShelf = shelf.get();

    for (const ToolDesc& t : desc_.tools) {
        const Vec2 at = shelfPoint(t.at);
        auto tool = Sprite::createFromFrame(t.shelfFrame);
        tool->setName(t.name);
        tool->setPosition(at);
        m_pShelf->addChild(tool, 3);
        this->*t.shelf = tool.get();
        m_pToolArray.push_back(tool);
        // Placed under the finger before it is ever shown.
        auto copy = Sprite::createFromFrame(t.copyFrame);
        copy->setName(std::string(t.name) + "Move");
        copy->setScale(u);
        copy->setPosition(at);
        copy->setVisible(false);
        addChild(copy, 81);
        this->*t.copy = copy.get();
        m_pMoveArray.push_back(copy);
    }
}

void TreatmentScene::addMarkersAndArrow() {
    starMarks_.clear();
    for (int k = 0; k < tasks(); ++k) {
        auto mark = Sprite::createFromFrame("wanchengbiaoqian.png");
        mark->setName("m_pStarMark" + std::to_string(k + 1));
        mark->setPosition(shelfPoint(desc_.marks[size_t(k)]));
        mark->setVisible(false);
        m_pShelf->addChild(mark, 0);
        starMarks_.push_back(mark.get());
    }
    const float u = float(Layout::current().u);
    auto star = Sprite::createFromFrame("wanchengbiaoqian.png");
    star->setName("m_pFlyStar");
    star->setPosition(shelfPoint(desc_.flyStar));
    if (desc_.flyStarScaled)
        star->setScale(u);
    star->setVisible(false);
    addChild(star, 20);
    m_pFlyStar = star.get();

    auto arrow = Sprite::createFromFrame("jiantou.png");
    arrow->setName("m_pArrow");
    arrow->setScale(u);
    arrow->setPosition(backgroundPoint(-0.0338462, 0.371824));
    arrow->setVisible(false);
    addChild(arrow, 10);
    m_pArrow = arrow.get();
    setArrowTilt(kArrowTilt);
}

void TreatmentScene::setArrowTilt(float degrees) {
    tiltArrow(*m_pArrow, degrees, shelfRight_);
}

Vec2 TreatmentScene::toolTip(int nTool) const {
    const float W = float(Layout::current().W);
    const Sprite* copy = toolCopy(nTool);
    const Offset k = toolDesc(nTool).tip;
    const Size c = copy->contentSize();
    const float w = c.width * W / 1536, h = c.height * W / 1536;
    const Vec2 p = copy->position();
    return {float(p.x + double(w) * k.kx), float(p.y + double(h) * k.ky)};
}

void TreatmentScene::putBack(int nTool) {
    Sprite* copy = toolCopy(nTool);
    copy->setPosition(shelfPoint(toolDesc(nTool).at));
    copy->setVisible(false);
    m_pToolArray[size_t(nTool)]->setVisible(true);
}

Sprite* TreatmentScene::starMark(int k) const {
    return starMarks_.at(size_t(k - 1));
}

int& TreatmentScene::starFlag(int k) {
    return starFlags_.at(size_t(k - 1));
}

int TreatmentScene::starFlag(int k) const {
    return starFlags_.at(size_t(k - 1));
}

// ---- Welcome panel --------------------------------------------------------------------------

void TreatmentScene::ShowWelcom() {
    const Layout L = Layout::current();
    const float u = float(L.u);
    // The input goes off when the scene shows (closeInput in StageLayer::onEnter), not while it is
    // built: a scene that is built and then replaced before it shows must not lock the one that
    // does.
    auto welcome = Sprite::createFromFile(desc_.welcome);
    welcome->setName("m_pWelcome");
    welcome->setScale(0);
    welcome->setPosition(L.centre());
    addChild(welcome, m_pShade->zOrder() + 1);
    m_pWelcome = welcome.get();
    m_pShade->setVisible(true);
    m_pWelcome->runAction(Sequence::create(
        {ScaleTo::create(kWelcomeGrow, float(L.u * 1.1)), ScaleTo::create(kWelcomeGrow, u)}));
    auto close = MenuItemImage::createFromFrames("cha.png", "cha.png",
                                                 [this](Node* s) { menuCloseCallback(s); });
    close->setName("m_pWelcomeClose");
    const Size b = m_pBackground->contentSize();
    close->setPosition(float(b.width * 0.5 + b.width * 0.361538),
                       float(b.height * 0.5 + b.height * 0.32699));
    keepClearOfTheBar(*close, u);
    m_pWelcomeClose = close.get();
    auto menu = Menu::create({close});
    menu->setPosition(0, 0);
    m_pWelcome->addChild(menu, 99);
}

// On a wide window the card's corner reaches up among the menu bar's buttons, where a tap on the
// cross would be a tap on a button: the cross comes down the card's edge until it is clear.
void TreatmentScene::keepClearOfTheBar(MenuItemImage& close, float u) const {
    const Layout L = Layout::current();
    float barBottom = float(L.H);
    for (const MenuItemImage* b : {m_pSpreadItem, m_pMapItem})
        barBottom = std::min(barBottom, b->worldBoundingBox().minY());
    const float top = float(L.H / 2 + (close.position().y + close.contentSize().height / 2 -
                                       m_pWelcome->contentSize().height / 2) *
                                          u);
    const float margin = float(8 * u);
    if (top > barBottom - margin)
        close.setPosition(close.position().x, close.position().y - (top - barBottom + margin) / u);
}

bool TreatmentScene::welcomeOpen() const {
    return m_pWelcome && m_pWelcome->scaleX() == float(Layout::current().u);
}

void TreatmentScene::dismissWelcome(bool withSound) {
    if (withSound)
        playEffect("button.mp3");
    m_pWelcome->runAction(ScaleTo::create(kWelcomeGrow, 0));
    // The shrunken panel stays in the scene; its button must not catch the touches of play.
    m_pWelcomeClose->setEnabled(false);
    openInput();
    idleCue_.start();
    m_pShade->setVisible(false);
}

// A child who taps a menu button under the welcome card meant to get going: the card goes, as it
// does for a tap anywhere else; the button does nothing more, so nobody is carried off to the map.
void TreatmentScene::pressIgnored() {
    if (welcomeOpen())
        dismissWelcome(true);
}

void TreatmentScene::menuCloseCallback(Node*) {
    if (welcomeOpen())
        dismissWelcome(true);
}

// ---- Touches --------------------------------------------------------------------------------

bool TreatmentScene::onTouchBegan(const Touch& touch) {
    // The dismissing touch is not used up: it goes on as an ordinary touch.
    if (welcomeOpen())
        dismissWelcome(false);
    if (!inputOpen())
        return true;
    const Vec2 p = convertToNodeSpace(touch.location);
    log("%s: touch began at (%.1f, %.1f)", typeName(), p.x, p.y);
    ToolsTouch(p);
    touchBeganStage(p);
    FoldMenuBar();
    return true;
}

void TreatmentScene::onTouchMoved(const Touch& touch) {
    if (!inputOpen())
        return;
    const Vec2 p = convertToNodeSpace(touch.location);
    trace("%s: touch moved to (%.1f, %.1f)", typeName(), p.x, p.y);
    ToolsMove(p);
    touchMovedStage(p);
}

bool TreatmentScene::holdsTouch() const {
    return m_nToolIndex >= 0;
}

void TreatmentScene::onTouchEnded(const Touch&) {
    if (!inputOpen())
        return;
    touchEndSteps();
}

// A panel covering the stage in the middle of a drag: the tool goes back as on a release, or it
// would hang over the patient with its shelf slot empty once the panel is gone.
void TreatmentScene::inputClosing() {
    if (m_nToolIndex >= 0)
        touchEndSteps();
}

void TreatmentScene::touchEndSteps() {
    log("%s: touch ended, tool %d", typeName(), m_nToolIndex);
    for (const TouchEndStep step : desc_.touchEnd) {
        switch (step) {
            case TouchEndStep::StopEffects:
                audio().stopAllEffects();
                break;
            case TouchEndStep::HideArrow:
                m_pArrow->setVisible(false);
                break;
            case TouchEndStep::HideArrowUpright:
                m_pArrow->setVisible(false);
                setArrowTilt(kArrowTilt);
                break;
            case TouchEndStep::ArrowRun:
                ArrowRun();
                break;
            case TouchEndStep::ToolsTouchEnd:
                ToolsTouchEnd();
                break;
            case TouchEndStep::NormalAction:
                NormalAction();
                break;
            case TouchEndStep::StageSteps:
                touchEndedStage();
                break;
        }
    }
}

// ---- Tools ----------------------------------------------------------------------------------

bool TreatmentScene::IsContantTools(int nTool, Vec2 p) const {
    // The tool's place on screen with the shelf's corner at the window's and the shelf stretched
    // by u across and v up; visibility does not matter.
    const Sprite* tool = m_pToolArray[size_t(nTool)].get();
    // Turned over to the right, the shelf's own transform places it.
    if (shelfRight_)
        return tool->worldBoundingBox().contains(p);
    const Layout L = Layout::current();
    const Size c = tool->contentSize();
    const Vec2 at = tool->position();
    const double w = c.width * L.W / 1536, h = c.height * L.H * (1.0 / 2048);
    const Rect r(float(at.x * L.W / 1536 - w * 0.5), float(at.y * L.H * (1.0 / 2048) - h * 0.5),
                 float(w), float(h));
    return r.contains(p);
}

void TreatmentScene::ToolsTouch(Vec2 p) {
    int nTool = 0;
    const int count = int(m_pToolArray.size());
    while (nTool < count && !IsContantTools(nTool, p))
        ++nTool;
    if (nTool == count)
        return;
    m_nToolIndex = nTool;
    toolPicked(nTool);
    Sprite* shelfTool = m_pToolArray[size_t(nTool)].get();
    // A used-up tool is still held, but no copy follows the finger.
    if (shelfTool->isVisible()) {
        shelfTool->setVisible(false);
        Sprite* copy = m_pMoveArray[size_t(nTool)].get();
        copy->setVisible(true);
        copy->setPosition(p);
    }
}

void TreatmentScene::toolPicked(int nTool) {
    const ToolDesc& t = toolDesc(nTool);
    if (t.sound)
        playEffect(t.sound, t.soundLoops);
    if (t.expression == Expression::Happy)
        HappyAction();
    else if (t.expression == Expression::Pain)
        PainAction();
    showArrow(t.arrow, toolTaskBegun(nTool));
}

void TreatmentScene::ToolsMove(Vec2 p) {
    if (m_nToolIndex < 0 || size_t(m_nToolIndex) >= m_pMoveArray.size())
        return;
    const ToolFreeze freeze = toolFreeze();
    if (freeze == ToolFreeze::All)
        return;
    if (freeze == ToolFreeze::None)
        toolCopy(m_nToolIndex)->setPosition(p);
    toolMoved(m_nToolIndex, p);
}

void TreatmentScene::ToolsTouchEnd() {
    if (m_nToolIndex >= 0 && size_t(m_nToolIndex) < m_pMoveArray.size())
        toolReleased(m_nToolIndex);
    else if (m_nToolIndex >= 0)
        heldItemReleased(m_nToolIndex);
    m_nToolIndex = -1;
}

void TreatmentScene::showArrow(Offset at, bool taskBegun) {
    m_pArrow->setVisible(true);
    m_pArrow->setPosition(
        arrowInside(*m_pArrow, backgroundPoint(at.kx, at.ky), float(Layout::current().u)));
    if (taskBegun)
        m_pArrow->setVisible(false);
    ArrowRun();
}

void TreatmentScene::hideArrow() {
    m_pArrow->setVisible(false);
    ArrowRun();
}

void TreatmentScene::ArrowRun() {
    m_pArrow->stopAllActions();
    if (!m_pArrow->isVisible())
        return;
    runArrowBlink(*m_pArrow, float(Layout::current().u));
}

// ---- Tasks, stars, ending -------------------------------------------------------------------

Sprite* TreatmentScene::nextUsefulTool() const {
    Sprite* best = nullptr;
    for (int n = 0; n < int(m_pToolArray.size()); ++n) {
        Sprite* tool = m_pToolArray[size_t(n)].get();
        const int task = toolTask(n);
        if (task < 1 || task > tasks() || starFlag(task) != 0 || !tool->isVisible())
            continue;
        if (!best || tool->position().y > best->position().y)
            best = tool;
    }
    return best;
}

std::optional<HandWay> TreatmentScene::handWay(Sprite* tool) const {
    const auto n = std::find(m_pToolArray.begin(), m_pToolArray.end(), RefPtr<Sprite>(tool));
    if (n == m_pToolArray.end())
        return std::nullopt;
    const int nTool = int(n - m_pToolArray.begin());
    const Layout L = Layout::current();
    const float u = float(L.u);
    // The stage's own arrow for the tool, as it stands with the shelf at the left, unmoved: its
    // tip points at the ailment from beside it, and the finger goes on that way onto it, as far
    // again as the tip is from the arrow's middle. The ailment is where it is on either side.
    auto arrow = Sprite::createFromFrame("jiantou.png");
    tiltArrow(*arrow, toolArrowTilt(nTool), false);
    const Offset at = toolDesc(nTool).arrow;
    arrow->setPosition(backgroundPoint(at.kx, at.ky));
    const Vec2 tip = arrowTip(*arrow, u);
    const Vec2 onto = tip + (tip - arrow->position());
    const float margin = float(48 * u);
    Vec2 to{std::clamp(onto.x, margin, float(L.W) - margin),
            std::clamp(onto.y, margin, float(L.H) - margin)};
    // Nor does it end on the menu bar's buttons, where a child copying it would leave the stage.
    const float barLeft =
        std::min(m_pSpreadItem->worldBoundingBox().minX(), m_pMapItem->worldBoundingBox().minX());
    if (to.x > barLeft - margin)
        to.y = std::min(to.y, barBottom() - margin);
    const Rect box = tool->worldBoundingBox();
    return HandWay{convertToNodeSpace({box.midX(), box.midY()}), to, u, shelfRight_};
}

void TreatmentScene::GetActionEnd(Node* sprite) {
    sprite->setVisible(false);
    heldItemGone(sprite);
}

void TreatmentScene::update(float dt) {
    idleCue_.tick(dt, inputOpen());
    pollStage();
    isGetStar();
    ShowCongratulation();
}

void TreatmentScene::isGetStar() {
    for (int i = 0; i < tasks(); ++i) {
        const int k = desc_.taskOrder[size_t(i)];
        if (starFlag(k) == 0 && taskDone(k)) {
            starFlag(k) = 1;
            flyStar(k);
        }
    }
}

void TreatmentScene::flyStar(int task) {
    m_pFlyStar->setPosition(Layout::current().centre());
    m_pFlyStar->setVisible(true);
    m_pFlyStar->runAction(RotateTo::create(1.0, 1440));
    m_pFlyStar->runAction(Sequence::create({MoveTo::create(1.0, GetStarPos(starMark(task))),
                                            CallFunc::create([this] { getStar(); })}));
}

Vec2 TreatmentScene::GetStarPos(const Sprite* marker) const {
    if (shelfRight_)
        return m_pShelf->convertToWorldSpace(marker->position());
    const Layout L = Layout::current();
    Vec2 origin = m_pShelf->position();
    if (desc_.shelf.hangs)
        origin.y = float(origin.y - m_pShelf->contentSize().height * L.v);
    const Vec2 m = marker->position();
    return {float(origin.x + m.x * L.W / 1536), float(origin.y + m.y * L.H * (1.0 / 2048))};
}

void TreatmentScene::getStar() {
    m_pFlyStar->setVisible(false);
    bool all = true;
    for (int k = 1; k <= tasks(); ++k) {
        if (starFlag(k) == 1)
            starMark(k)->setVisible(true);
        all = all && starMark(k)->isVisible();
    }
    if (all) {
        m_bFinishGame = true;
        storeStageState(desc_.frame.number, 1);
    } else {
        m_bFinishGame = false;
    }
}

void TreatmentScene::InitParticle() {
    CreateWinEffects(nullptr);
}

void TreatmentScene::ShowCongratulation() {
    if (!m_bFinishGame)
        return;
    m_bFinishGame = false;
    playEffect("win.mp3");
    GameWin();
    runAction(Sequence::create({DelayTime::create(2.0), CallFunc::create([this] { GameOver(); })}));
}

void TreatmentScene::GameOver() {
    GameOver(FruitResult::kCongratulation, 0);
}

nlohmann::json TreatmentScene::state() const {
    nlohmann::json out = StageLayer::state();
    out["m_nToolIndex"] = m_nToolIndex;
    out["m_nFaceState"] = m_nFaceState;
    for (int k = 1; k <= tasks(); ++k)
        out["m_bGetStar" + std::to_string(k)] = starFlag(k);
    return out;
}

}  // namespace game
