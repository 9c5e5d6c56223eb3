#pragma once
// The tweezers and the tray: an item under the tweezers' tip is taken and carried at the tip; the
// tray slides in from the right; an item carried into the tray's box is delivered and rides out
// with it; letting the tweezers go drops the item, which falls and fades, and sends the tray out.
// Delivered items keep a z of their own, drawn from the tray's, which is how a stage tells them
// from the others.
#include <vector>

#include "engine/core/Sprite.h"

namespace game {

class TreatmentScene;

struct TrayDesc {
    int tool;                          // the tweezers' tool number
    bool deliveredAtTrayZ = false;     // a delivered item takes the tray's z, not the one above
    const char* openFrame;             // of the tweezers' copy
    const char* closedFrame;           // of the tweezers' copy while they hold an item
    const char* pickSound = nullptr;   // an item taken
    const char* catchSound = nullptr;  // an item delivered
    bool pickVisibleOnly = false;      // a hidden item is never taken
    bool pickStopsItem = false;        // a taken item stops what it was doing
    bool carryHidesArrow = true;       // every move that carries an item hides the hint again
};

class TweezersTray {
  public:
    // `held` is the stage's index of the item in the tweezers (-1 none), which the stage clears
    // with its other held-item indexes; `items` is the stage's list of things to pick.
    TweezersTray(TreatmentScene& scene, const TrayDesc& desc, int& held,
                 const std::vector<engine::RefPtr<engine::Sprite>>& items)
        : scene_(scene), desc_(desc), held_(held), items_(items) {}

    // The tray, hidden just outside the right edge, on the layer at z 13.
    engine::Sprite* addTray();
    engine::Sprite* tray() const { return tray_; }
    // The tray's right edge on the window's (inside), or its left edge there (outside).
    engine::Vec2 place(bool inside) const;

    // The tweezers' copy has moved: take the first item under the tip when none is held, then
    // carry the held one at the tip unless it is already on the tray.
    void move(engine::Vec2 tip);
    // Every frame: the held item inside the tray's box is delivered.
    void poll();
    // The tweezers are let go while holding: the item falls (unless it is riding out), the tray
    // leaves.
    void release();
    // Item i falls below the bottom edge while fading out in 2 s, unless it is already moving.
    void drop(int i);
    bool anyDelivered() const;
    // `node` was hidden at the end of its fade or ride: the tweezers let go of it if they held it.
    void gone(const engine::Node* node);

  private:
    // The z that marks an item as delivered.
    int deliveredZ() const;
    engine::Sprite* tweezers() const;
    void sendOut(engine::Sprite* node);
    TreatmentScene& scene_;
    TrayDesc desc_;
    int& held_;
    const std::vector<engine::RefPtr<engine::Sprite>>& items_;
    engine::Sprite* tray_ = nullptr;
};

}  // namespace game
