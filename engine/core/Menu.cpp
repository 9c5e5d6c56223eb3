/*
 * Runs buttons: an item swaps between a normal and a selected picture and calls a handler, and a
 * menu ties fingers to items. touchBegan() claims a finger by storing a Press under its id; move,
 * end and cancel look that entry up and ignore unknown ids. stillOn() decides whether the finger
 * still counts as over its item, and letGo() drops the entry before the handler runs, so a handler
 * that changes the menu meets settled state.
 */
#include "engine/core/Menu.h"

#include <nlohmann/json.hpp>

#include "engine/core/Director.h"

namespace engine {

// ---- MenuItemImage --------------------------------------------------------------------------

MenuItemImage::MenuItemImage() {
    setDefaultAnchor({0.5f, 0.5f});
}

RefPtr<MenuItemImage> MenuItemImage::create(const RefPtr<Sprite>& normal,
                                            const RefPtr<Sprite>& selected, Handler handler) {
    auto item = make<MenuItemImage>();
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->handler_ = std::move(handler);
    return item;
}

RefPtr<MenuItemImage> MenuItemImage::createFromFrames(const std::string& normal,
                                                      const std::string& selected,
                                                      Handler handler) {
    return create(Sprite::createFromFrame(normal), Sprite::createFromFrame(selected),
                  std::move(handler));
}

void MenuItemImage::setNormalImage(const RefPtr<Sprite>& s) {
    // The old picture is detached first, so setting the same sprite again still meets addChild()'s
    // demand for a child without a parent. For the same reason the normal and selected pictures
    // must be two separate sprites.
    if (normal_)
        removeChild(normal_.get());
    normal_ = s;
    if (s) {
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
        addChild(s);
        // Only the normal picture sets the content size, which is also the touch area. Passing
        // null keeps the previous size.
        setContentSize(s->contentSize());
    }
    showImages();
}

void MenuItemImage::setSelectedImage(const RefPtr<Sprite>& s) {
    if (selected_)
        removeChild(selected_.get());
    selected_ = s;
    if (s) {
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
        addChild(s);
    }
    showImages();
}

void MenuItemImage::showImages() {
    // With no selected picture, the normal one stays visible while the item is pressed.
    bool showSelected = selected_state_ && selected_;
    if (normal_)
        normal_->setVisible(!showSelected);
    if (selected_)
        selected_->setVisible(showSelected);
}

void MenuItemImage::setEnabled(bool e) {
    enabled_ = e;
    if (!e)
        unselect();
}

void MenuItemImage::select() {
    selected_state_ = true;
    showImages();
}

void MenuItemImage::unselect() {
    selected_state_ = false;
    showImages();
}

void MenuItemImage::activate() {
    if (!enabled_ || !handler_)
        return;
    RefPtr<Node> keep(this);  // the handler may remove the button
    // Called through a copy, because the handler may call setHandler() and replace the function
    // that is still running.
    auto handler = handler_;
    handler(this);
}

std::string MenuItemImage::imageName() const {
    return normal_ ? normal_->imageName() : std::string();
}

void MenuItemImage::describe(nlohmann::json& out) const {
    out["enabled"] = enabled_;
}

// ---- Menu ---------------------------------------------------------------------------------------

Menu::Menu() {
    setContentSize({0, 0});
}

RefPtr<Menu> Menu::create(const std::vector<RefPtr<MenuItemImage>>& items) {
    auto menu = make<Menu>();
    for (const auto& item : items)
        menu->addItem(item);
    return menu;
}

MenuItemImage* Menu::itemAt(Vec2 windowPoint) const {
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (!item || !item->isEnabled() || !item->isVisibleInTree())
            continue;
        const Affine world = item->nodeToWorldTransform();
        // An item scaled to zero has no inverse to map the point with; it is passed over and the
        // items beneath it are tried.
        if (!world.isInvertible())
            continue;
        Vec2 local = world.inverse().apply(windowPoint);
        Size s = item->contentSize();
        if (Rect(0, 0, s.width, s.height).contains(local))
            return item;
    }
    return nullptr;
}

bool Menu::touchBegan(const Touch& t) {
    if (!enabled_ || !isVisibleInTree())
        return false;
    MenuItemImage* item = itemAt(t.location);
    if (!item)
        return false;
    tracked_[t.id] = Press{RefPtr<MenuItemImage>(item), true, item->worldToNodeTransform()};
    showPressed();
    return true;
}

// An item shows pressed while a finger that pressed it is still on it.
void Menu::showPressed() {
    // Two passes, because two fingers can press the same item: if one has slid off and the other
    // has not, the item must end up selected whatever the order of ids.
    for (const auto& [id, press] : tracked_)
        press.item->unselect();
    for (const auto& [id, press] : tracked_)
        if (press.over)
            press.item->select();
}

// Tries the item's present place, then its place at landing. Say a finger landed at x 90 on a
// button 100 wide that has since moved 50 to the left: the point is now at x 140, outside, but
// landedOn still gives 90, so it counts.
bool Menu::stillOn(const Press& press, Vec2 windowPoint) const {
    MenuItemImage* item = press.item.get();
    if (itemAt(windowPoint) == item)
        return true;
    // The stored transform knows nothing of later changes, so an item disabled or hidden since the
    // press has to be ruled out here.
    if (!item->isEnabled() || !item->isVisibleInTree())
        return false;
    const Size s = item->contentSize();
    return Rect(0, 0, s.width, s.height).contains(press.landedOn.apply(windowPoint));
}

void Menu::touchMoved(const Touch& t) {
    auto it = tracked_.find(t.id);
    if (it == tracked_.end())
        return;
    it->second.over = stillOn(it->second, t.location);
    showPressed();
}

// The finger lets go of the item it pressed: the item is shown released and handed back, or
// null when the finger pressed nothing here.
RefPtr<MenuItemImage> Menu::letGo(const Touch& t) {
    auto it = tracked_.find(t.id);
    if (it == tracked_.end())
        return nullptr;
    // Taken out before the erase, so the item survives even if the entry held the last reference.
    RefPtr<MenuItemImage> item = std::move(it->second.item);
    tracked_.erase(it);
    item->unselect();
    // Another finger may still be on this item, so the pressed look is worked out again from the
    // remaining entries.
    showPressed();
    return item;
}

void Menu::touchEnded(const Touch& t) {
    auto it = tracked_.find(t.id);
    // Judged before letGo(), which erases the entry that stillOn() reads.
    const bool on = it != tracked_.end() && stillOn(it->second, t.location);
    RefPtr<MenuItemImage> item = letGo(t);
    if (item && on)
        item->activate();
}

void Menu::touchCancelled(const Touch& t) {
    letGo(t);
}

void Menu::onEnter() {
    director().touches().addMenu(this);
    Node::onEnter();
}

void Menu::onExit() {
    director().touches().removeMenu(this);
    // Forgets the fingers held, so a touch that ends after the menu has left activates nothing.
    tracked_.clear();
    Node::onExit();
}

}  // namespace engine
