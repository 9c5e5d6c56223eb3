#include "game/stageframe/StageLayer.h"

#include <algorithm>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/settings/SettingsStore.h"
#include "game/app/GameState.h"
#include "game/app/Layout.h"
#include "game/app/StageTable.h"
#include "game/stageframe/FruitResult.h"
#include "game/stageframe/Sound.h"

using namespace engine;

namespace game {

namespace {

constexpr double kBarSlide = 0.1;  // seconds the bar takes to fold or unfold

struct BarPlaces {
    Vec2 top, voiceOut, homeOut, map;
};

// The bar hangs in the window's top-right corner; folded, sound and home hide under the toggle.
BarPlaces barPlaces() {
    const Layout L = Layout::current();
    const float x = float(L.W / 2 + 0.416974 * L.W);
    const float top = float(L.H / 2 + 0.33241 * L.H);
    return {{x, top},
            {x, float(L.H / 2 + 0.123269 * L.H)},
            {x, float(L.H / 2 + 0.227147 * L.H)},
            {float(L.W / 2 + 0.273063 * L.W), top}};
}

}  // namespace

void setItemFrame(MenuItemImage* item, const char* frame) {
    item->setNormalImage(Sprite::createFromFrame(frame));
    item->setSelectedImage(Sprite::createFromFrame(frame));
}

bool StageLayer::takesPress() {
    if (!barIgnoresPresses())
        return true;
    pressIgnored();
    return false;
}

bool StageLayer::barIgnoresPresses() const {
    return !inputOpen();
}

// ---- Menu bar -------------------------------------------------------------------------------

void StageLayer::InitButton() {
    const float u = float(Layout::current().u);
    const BarPlaces at = barPlaces();
    using Handler = void (StageLayer::*)(Node*);
    auto make = [&](const char* name, const char* frame, Handler h, Vec2 p) {
        auto item =
            MenuItemImage::createFromFrames(frame, frame, [this, h](Node* s) { (this->*h)(s); });
        item->setName(name);
        item->setScale(u);
        item->setPosition(p);
        return item;
    };
    auto spread = make("m_pSpreadItem", "zhankai.png", &StageLayer::menuButtonCallback, at.top);
    auto voice = make("m_pVoiceItem", m_bVoiceOpen ? "shengyin1.png" : "shengyin2.png",
                      &StageLayer::menuVoiceCallback, at.top);
    auto home = make("m_pHomeItem", "home.png", &StageLayer::menuHomeCallback, at.top);
    auto map = make("m_pMapItem", "ditu.png", &StageLayer::menuMapCallback, at.map);
    m_pSpreadItem = spread.get();
    m_pVoiceItem = voice.get();
    m_pHomeItem = home.get();
    m_pMapItem = map.get();
    for (MenuItemImage* item : {m_pVoiceItem, m_pHomeItem}) {
        item->setVisible(false);
        item->setEnabled(false);
    }
    m_bButtonSpend = false;
    // The toggle goes in last so that it is drawn over the folded sound and home buttons.
    auto menu = Menu::create({voice, home, map, spread});
    menu->setPosition(0, 0);
    addChild(menu, desc_.barZ);
}

float StageLayer::barBottom() const {
    return std::min(m_pSpreadItem->worldBoundingBox().minY(),
                    m_pMapItem->worldBoundingBox().minY());
}

void StageLayer::menuButtonCallback(Node*) {
    if (!takesPress())
        return;
    playEffect("button.mp3");
    // Disabled until the slide ends, so a second press cannot start a second slide.
    m_pSpreadItem->setEnabled(false);
    setItemFrame(m_pSpreadItem, m_bButtonSpend ? "zhankai.png" : "guanbi.png");
    MenuSpendAction(m_bButtonSpend);
}

void StageLayer::MenuSpendAction(bool bUnfolded) {
    const BarPlaces at = barPlaces();
    if (bUnfolded) {
        m_pVoiceItem->setEnabled(false);
        m_pHomeItem->setEnabled(false);
    } else {
        m_pVoiceItem->setVisible(true);
        m_pHomeItem->setVisible(true);
    }
    m_pVoiceItem->runAction(
        Sequence::create({MoveTo::create(kBarSlide, bUnfolded ? at.top : at.voiceOut),
                          CallFunc::create([this] { MenuSpendFinish(); })}));
    m_pHomeItem->runAction(MoveTo::create(kBarSlide, bUnfolded ? at.top : at.homeOut));
    // Absolute angles: the toggle spins between -720 and 720 and always ends upright.
    m_pSpreadItem->runAction(RotateTo::create(kBarSlide, bUnfolded ? 720 : -720));
}

void StageLayer::MenuSpendFinish() {
    if (m_bButtonSpend) {
        m_bButtonSpend = false;
        m_pVoiceItem->setVisible(false);
        m_pHomeItem->setVisible(false);
    } else {
        m_bButtonSpend = true;
        m_pVoiceItem->setEnabled(true);
        m_pHomeItem->setEnabled(true);
    }
    m_pSpreadItem->setEnabled(true);
}

void StageLayer::FoldMenuBar() {
    if (!m_bButtonSpend)
        return;
    m_pSpreadItem->setEnabled(false);
    setItemFrame(m_pSpreadItem, "zhankai.png");
    MenuSpendAction(true);
}

void StageLayer::menuVoiceCallback(Node*) {
    if (!takesPress())
        return;
    if (m_bVoiceOpen) {
        // The click is the last sound before the silence.
        playEffect("button.mp3");
        audio().pauseMusic();
        audio().pauseAllEffects();
        m_bVoiceOpen = false;
        setItemFrame(m_pVoiceItem, "shengyin2.png");
    } else {
        audio().resumeMusic();
        m_bVoiceOpen = true;
        setItemFrame(m_pVoiceItem, "shengyin1.png");
    }
    settings().setBool(kVoiceStateKey, m_bVoiceOpen);
}

void StageLayer::menuHomeCallback(Node*) {
    if (!takesPress())
        return;
    playEffect("button.mp3");
    openTitle();
    if (desc_.treatment)
        m_bFinishGame = false;
}

void StageLayer::menuMapCallback(Node*) {
    if (!takesPress())
        return;
    playEffect("button.mp3");
    onMapConfirmation();
    openResultPanel(FruitResult::kMapConfirmation, scoreShare(), false);
    if (desc_.treatment)
        m_bFinishGame = false;
}

// ---- Ending ---------------------------------------------------------------------------------

void StageLayer::GameOver(int nType, float fRate) {
    prepareResultPanel();
    openResultPanel(nType, fRate, true);
}

FruitResult* StageLayer::openResultPanel(int mode, float fRate, bool ending) {
    RefPtr<FruitResult> panel(static_cast<FruitResult*>(unshownPanel_.get()));
    unshownPanel_ = nullptr;
    if (!panel)
        panel = FruitResult::create();
    addChild(panel, 101);
    m_pShade->setVisible(true);
    panel->ResultShow(mode, fRate, desc_.number);
    panel->setBackToPlay([this] { m_pShade->setVisible(false); });
    panel->setPosition(0, float(Layout::current().H));
    RefPtr<Action> slide = EaseElasticOut::create(MoveTo::create(1.0, {0, 0}));
    if (RefPtr<Action> then = ending ? afterPanelSlide(panel.get()) : nullptr)
        slide = Sequence::create({slide, then});
    panel->runAction(slide);
    inputClosing();
    closeInput();
    return panel.get();
}

void StageLayer::addShade() {
    const Layout L = Layout::current();
    auto shade = Sprite::createFromFile("hei.png");
    shade->setName("m_pShade");
    shade->setScale(float(L.v));
    shade->setPosition(L.centre());
    shade->setVisible(false);
    addChild(shade, 100, 100);
    m_pShade = shade.get();
    // About forty sprites and buttons: built in the frame that ends the play, they cost it more
    // than the rest of that frame's game together.
    unshownPanel_ = FruitResult::create();
}

// ---- Win fireworks --------------------------------------------------------------------------

Vec2 StageLayer::winEffectPlace(int index) {
    const Layout L = Layout::current();
    constexpr double kPlaces[5][2] = {
        {0.5, 0.5}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.25}, {0.25, 0.75}};
    return {float(L.W * kPlaces[index - 1][0]), float(L.H * kPlaces[index - 1][1])};
}

ParticleEffect* StageLayer::winEffect(int index) const {
    ParticleEffect* const effects[5] = {m_pWinEffect1, m_pWinEffect2, m_pWinEffect3, m_pWinEffect4,
                                        m_pWinEffect5};
    return effects[index - 1];
}

void StageLayer::CreateWinEffects(const Vec2* madeAt) {
    ParticleEffect** slots[5] = {&m_pWinEffect1, &m_pWinEffect2, &m_pWinEffect3, &m_pWinEffect4,
                                 &m_pWinEffect5};
    m_nWinIndex = 1;
    for (int k = 1; k <= 5; ++k) {
        auto effect = ParticleEffect::create("WinEffect.plist");
        effect->setName("m_pWinEffect" + std::to_string(k));
        // Each burst draws its own sparks, so the five do not go off as copies of one another.
        effect->setSeed(ParticleEffect::kDefaultSeed + uint64_t(k) * 0x5851F42D4C957F2DULL);
        effect->setPosition(madeAt ? *madeAt : winEffectPlace(k));
        effect->stop();
        effect->setDuration(1.0);
        effect->setScale(float(Layout::current().u));
        addChild(effect, 11);
        *slots[k - 1] = effect.get();
    }
}

void StageLayer::GameWin() {
    if (m_nWinIndex >= 1 && m_nWinIndex <= 5) {
        ParticleEffect* effect = winEffect(m_nWinIndex);
        effect->restart();
        effect->setPosition(winEffectPlace(m_nWinIndex));
    }
    ++m_nWinIndex;
    if (m_nWinIndex <= 5) {
        log("nIndex = %d", m_nWinIndex);
        runAction(
            Sequence::create({DelayTime::create(0.1), CallFunc::create([this] { GameWin(); })}));
    }
}

// ---- Entering, leaving, back key ------------------------------------------------------------

void StageLayer::onEnter() {
    setBackKeyEnabled(true);
    setTouchEnabled(true);
    // The input follows the scene that shows, not the last one built: a scene built and then
    // replaced in the same frame, or a panel opened after a replacement was asked for, must not
    // leave this one locked. A treatment stage opens under its welcome panel.
    if (desc_.treatment)
        closeInput();
    else
        openInput();
    Layer::onEnter();
}

void StageLayer::onExit() {
    releaseLists();
    Layer::onExit();
}

void StageLayer::onBackKey() {
    openInput();
    m_bFinishGame = false;
    openMap();
}

nlohmann::json StageLayer::state() const {
    return {{"m_nWinIndex", m_nWinIndex}};
}

}  // namespace game
