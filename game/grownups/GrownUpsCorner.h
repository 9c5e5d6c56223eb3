#pragma once
// The grown-ups' corner: a board over the title with the two volumes, the gentle mini-games, the
// shelf's side, a fresh start held for two seconds, and a close button; the back key closes it
// too. Made only when the gate opens, so the title is as it was until then.
#include <nlohmann/json.hpp>

#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

namespace game {

class GrownUpsCorner : public engine::Layer {
  public:
    static constexpr double kFreshStartHold = 2.0;

    // A corner over the whole window; `closed` runs once it has closed.
    static engine::RefPtr<GrownUpsCorner> create(std::function<void()> closed);
    const char* typeName() const override { return "GrownUpsCorner"; }

    void close();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void update(float dt) override;

    engine::Sprite* m_pGrownUpsBoard = nullptr;
    engine::MenuItemImage* m_pMusicVolumeItem = nullptr;
    engine::MenuItemImage* m_pEffectsVolumeItem = nullptr;
    engine::MenuItemImage* m_pGentleGamesItem = nullptr;
    engine::MenuItemImage* m_pShelfRightItem = nullptr;
    engine::Sprite* m_pFreshStartItem = nullptr;
    engine::MenuItemImage* m_pGrownUpsClose = nullptr;
    float m_fFreshStartHeld = -1;  // seconds the fresh start has been held; -1 while not

  private:
    void build();
    engine::MenuItemImage* addButton(const char* name, const char* caption, float y,
                                     engine::Menu* menu, std::function<void()> pressed);
    void addCaption(const char* text, float y);
    void refresh();
    engine::Vec2 boardPoint(float x, float y) const;

    std::function<void()> closed_;
    int freshFinger_ = -1;
};

}  // namespace game
