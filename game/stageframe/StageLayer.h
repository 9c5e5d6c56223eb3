#pragma once
// What every stage carries around its play, written once and configured per stage: the fold-out
// menu bar, the shade, the win fireworks, the ending that slides the result panel in, the map
// confirmation, the back key and the touch registration.
#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/Action.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/Sprite.h"
#include "game/app/Snapshot.h"
#include "game/stageframe/InputGate.h"

class FruitResult;

namespace game {

// How one stage's frame differs from another's.
struct StageFrameDesc {
    int number;      // 1 to 5, as the result panel shows it
    int barZ;        // the menu bar's z on the stage layer
    bool treatment;  // home and the map button also drop a pending ending
};

class StageLayer : public engine::Layer, public StateSource {
  public:
    explicit StageLayer(const StageFrameDesc& desc) : desc_(desc) {}
    const StageFrameDesc& frameDesc() const { return desc_; }

    // ---- Menu bar ---------------------------------------------------------------------------
    void InitButton();
    void menuButtonCallback(engine::Node* sender);
    void menuVoiceCallback(engine::Node* sender);
    void menuHomeCallback(engine::Node* sender);
    void menuMapCallback(engine::Node* sender);
    void MenuSpendAction(bool bUnfolded);
    void MenuSpendFinish();
    // A touch that began on the stage folds an unfolded bar (and still does its own work).
    void FoldMenuBar();

    // ---- Input gate -------------------------------------------------------------------------
    static bool inputOpen() { return gate::isOpen(); }
    static void openInput() { gate::open(); }
    static void closeInput() { gate::close(); }

    // ---- Ending -----------------------------------------------------------------------------
    virtual void GameOver() = 0;
    void GameOver(int nType, float fRate);

    // ---- Win fireworks ----------------------------------------------------------------------
    // Five stopped bursts of 1 s at scale u, all made at `madeAt` (or at their own places when
    // `madeAt` is null), on the layer at z 11.
    void CreateWinEffects(const engine::Vec2* madeAt);
    // One burst, then the next 0.1 s later, until all five have gone off.
    void GameWin();
    // Where burst 1 to 5 goes off: centre, lower right, upper right, lower left, upper left.
    static engine::Vec2 winEffectPlace(int index);

    void onEnter() override;
    void onExit() override;
    void onBackKey() override;
    nlohmann::json state() const override;

    engine::MenuItemImage* m_pSpreadItem = nullptr;
    engine::MenuItemImage* m_pVoiceItem = nullptr;
    engine::MenuItemImage* m_pHomeItem = nullptr;
    engine::MenuItemImage* m_pMapItem = nullptr;
    engine::Sprite* m_pShade = nullptr;
    int m_nWinIndex = 0;
    engine::ParticleEffect* m_pWinEffect1 = nullptr;
    engine::ParticleEffect* m_pWinEffect2 = nullptr;
    engine::ParticleEffect* m_pWinEffect3 = nullptr;
    engine::ParticleEffect* m_pWinEffect4 = nullptr;
    engine::ParticleEffect* m_pWinEffect5 = nullptr;

  protected:
    // Whether the bar (map button included) ignores presses.
    virtual bool barIgnoresPresses() const;
    // A bar button pressed while the bar ignores presses: treatment stages close the welcome card.
    virtual void pressIgnored() {}
    bool takesPress();
    // The score share the map confirmation is handed (mode 3 ignores it).
    virtual float scoreShare() const { return 0; }
    // Mini-games: what the ending does to the stage before the panel comes.
    virtual void prepareResultPanel() {}
    // Mini-games: what runs once an ending's panel has slid in; null for nothing. The map
    // confirmation's panel is no ending and is followed by nothing.
    virtual engine::RefPtr<engine::Action> afterPanelSlide(FruitResult*) { return nullptr; }
    // Mini-games: the map button marks the game as interrupted.
    virtual void onMapConfirmation() {}
    // A panel is about to cover the stage: treatment stages let go of a held tool.
    virtual void inputClosing() {}
    // Left: treatment stages release their lists.
    virtual void releaseLists() {}

    // "hei.png" over the whole window at z 100, tag 100, hidden; and the result panel the stage
    // will first open, made now with the scene so that the frame that opens it only shows it.
    void addShade();
    // A fresh panel on the layer at z 101, shown in `mode`, one screen above its place, sliding
    // down with a spring; an ending's panel is then followed by afterPanelSlide. Input is off
    // while it is up.
    FruitResult* openResultPanel(int mode, float fRate, bool ending);

    engine::ParticleEffect* winEffect(int index) const;
    // The lowest edge of the folded bar's buttons, in window points.
    float barBottom() const;

  private:
    StageFrameDesc desc_;
    // Made with the scene, never shown yet, out of the tree until the first panel opens.
    engine::RefPtr<engine::Layer> unshownPanel_;
};

// Gives a menu item one frame as both its normal and selected picture.
void setItemFrame(engine::MenuItemImage* item, const char* frame);

}  // namespace game
