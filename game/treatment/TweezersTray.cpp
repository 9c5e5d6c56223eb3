/*
 * Carries items from a stage's list at the tweezers' tip and delivers them to a sliding tray.
 * move() takes and drags an item, poll() notices it inside the tray's box, and release() lets it
 * fall. The index of the held item is shared with the stage by reference, and an item's z order
 * records delivery. addTray() must run before the methods that use the tray.
 */
#include "game/treatment/TweezersTray.h"

#include "engine/core/Actions.h"
#include "game/app/Layout.h"
#include "game/stageframe/Sound.h"
#include "game/treatment/TreatmentScene.h"

using namespace engine;

namespace game {

namespace {
constexpr int kTrayZ = 13;
constexpr double kSlide = 0.5;  // seconds of the tray's slide either way
}  // namespace

Sprite* TweezersTray::addTray() {
    auto tray = Sprite::createFromFrame("tuoPan.png");
    tray->setName("m_pTray");
    tray->setScale(float(Layout::current().u));
    tray->setVisible(false);
    scene_.addChild(tray, kTrayZ);
    // Set before placing, because place() reads the tray's width through this pointer.
    tray_ = tray.get();
    tray_->setPosition(place(false));
    return tray_;
}

Vec2 TweezersTray::place(bool inside) const {
    const Layout L = Layout::current();
    // Half the tray's drawn width: a 300-wide picture on a 1536-wide window gives 150, so the
    // centre is at 1386 inside and 1686 outside.
    const double half = tray_->contentSize().width * L.W / 1536 * 0.5;
    return {float(inside ? L.W - half : L.W + half), float(L.H * 0.25)};
}

Sprite* TweezersTray::tweezers() const {
    return scene_.m_pMoveArray[size_t(desc_.tool)].get();
}

void TweezersTray::move(Vec2 tip) {
    for (size_t i = 0; i < items_.size(); ++i) {
        Sprite* item = items_[i].get();
        // Once an item is taken, the held index makes the rest of the loop skip, so overlapping
        // items are not taken together.
        if (!item->boundingBox().contains(tip) || held_ >= 0)
            continue;
        if (desc_.pickVisibleOnly && !item->isVisible())
            continue;
        if (desc_.pickSound)
            playEffect(desc_.pickSound);
        scene_.hideArrow();
        held_ = int(i);
        if (desc_.pickStopsItem)
            item->stopAllActions();
        tweezers()->setSpriteFrame(desc_.closedFrame);
        tray_->setVisible(true);
        tray_->runAction(MoveTo::create(kSlide, place(true)));
    }
    if (held_ < 0)
        return;
    Sprite* item = items_[size_t(held_)].get();
    // A delivered item stays held while it rides out; moving it to the tip would pull it off the
    // tray.
    if (item->zOrder() == deliveredZ())
        return;
    if (desc_.carryHidesArrow)
        scene_.hideArrow();
    item->setPosition(tip);
    scene_.reorderChild(item, tweezers()->zOrder());
}

int TweezersTray::deliveredZ() const {
    return desc_.deliveredAtTrayZ ? kTrayZ : kTrayZ + 1;
}

void TweezersTray::sendOut(Sprite* node) {
    node->runAction(Sequence::create(
        {MoveTo::create(kSlide, place(false)),
         CallFuncN::create([scene = &scene_](Node* n) { scene->GetActionEnd(n); })}));
}

void TweezersTray::poll() {
    if (held_ < 0 || !tray_->isVisible())
        return;
    Sprite* item = items_[size_t(held_)].get();
    if (item->zOrder() == deliveredZ() || !tray_->boundingBox().contains(item->position()))
        return;
    if (desc_.catchSound)
        playEffect(desc_.catchSound);
    tweezers()->setSpriteFrame(desc_.openFrame);
    item->setPosition(tray_->position());
    scene_.reorderChild(item, deliveredZ());
    // The tray may still be sliding in; that move would compete with the slide out.
    tray_->stopAllActions();
    sendOut(tray_);
    sendOut(item);
}

void TweezersTray::release() {
    if (held_ < 0)
        return;
    tweezers()->setSpriteFrame(desc_.openFrame);
    // An item already riding out has a running action, so drop() leaves it alone.
    drop(held_);
    tray_->stopAllActions();
    sendOut(tray_);
}

void TweezersTray::drop(int i) {
    Sprite* item = items_[size_t(i)].get();
    if (item->numberOfRunningActions() > 0)
        return;
    const float bottom = float(-Layout::current().H * 0.5);
    item->runAction(MoveTo::create(2.0, {item->position().x, bottom}));
    item->runAction(Sequence::create(
        {FadeOut(2.0), CallFuncN::create([scene = &scene_](Node* n) { scene->GetActionEnd(n); })}));
}

void TweezersTray::gone(const Node* node) {
    // Compared with the held item, so an earlier one finishing its fade does not free a newer one.
    if (held_ >= 0 && items_[size_t(held_)].get() == node)
        held_ = -1;
}

bool TweezersTray::anyDelivered() const {
    for (const auto& item : items_)
        if (item->zOrder() == deliveredZ())
            return true;
    return false;
}

}  // namespace game
