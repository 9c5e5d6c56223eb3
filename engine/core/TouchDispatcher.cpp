/*
 * Routes each finger's events to whoever claimed it when it began. A began event looks for a menu
 * first and then offers the touch to the layers; the result is stored as a claim under the
 * finger's id, and later events follow that claim until an end or cancel removes it. For
 * single-touch layers a second table records which finger holds them. The registration lists hold
 * raw pointers, so owners must remove themselves before they die, while claims hold references.
 * Handlers may change any of these lists, so loops run over copies and check registration again
 * before each layer call.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"

namespace engine {

namespace {
template <class T>
void addOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// Topmost first: a node drawn later sits over one drawn earlier.
void collectMenus(Node* node, const std::vector<Menu*>& registered, std::vector<Menu*>& out) {
    // A parent is appended before its children, so the list follows drawing order and began()
    // walks it from the back to try the uppermost menu first.
    if (auto* m = dynamic_cast<Menu*>(node))
        if (std::find(registered.begin(), registered.end(), m) != registered.end())
            out.push_back(m);
    for (const auto& c : node->children())
        collectMenus(c.get(), registered, out);
}
}  // namespace

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;
TouchDispatcher::TouchDispatcher(TouchDispatcher&&) noexcept = default;
TouchDispatcher& TouchDispatcher::operator=(TouchDispatcher&&) noexcept = default;

void TouchDispatcher::addLayer(Layer* layer) {
    addOnce(layers_, layer);
}
void TouchDispatcher::addMenu(Menu* menu) {
    addOnce(menus_, menu);
}
void TouchDispatcher::addBackKeyLayer(Layer* layer) {
    addOnce(backKeyLayers_, layer);
}

void TouchDispatcher::removeLayer(Layer* layer) {
    std::erase(layers_, layer);
    // Without this a stale hold would stay under the layer's address and could block a later layer
    // allocated there.
    holders_.erase(layer);
    forget(layer);
}
void TouchDispatcher::removeMenu(Menu* menu) {
    std::erase(menus_, menu);
    forget(menu);
}
void TouchDispatcher::removeBackKeyLayer(Layer* layer) {
    std::erase(backKeyLayers_, layer);
}

// Strikes a removed menu or layer from the claims but leaves the claims themselves, since other
// layers may still follow the same finger. A claim left with nobody in it stays until the finger
// ends.
void TouchDispatcher::forget(void* who) {
    for (auto& [id, claim] : claims_) {
        if (claim.menu.get() == who)
            claim.menu = nullptr;
        std::erase_if(claim.layers, [&](const RefPtr<Layer>& l) { return l.get() == who; });
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, int id, Vec2 location) {
    dispatch(phase, id, location, false);
}

void TouchDispatcher::dispatch(TouchPhase phase, int id, Vec2 location, bool endLost) {
    // A finger that begins again without having ended (a host lost its end) has lifted: its
    // layers hear the end where it was last seen, or a tool it held would hang there for good. A
    // menu's button is let go unpressed, since nobody knows where the finger left it.
    if (phase == TouchPhase::Began && claims_.contains(id))
        dispatch(TouchPhase::Ended, id, claims_.at(id).touch.location, true);
    if (phase == TouchPhase::Began) {
        ++touchesBegun_;
        fingersDown_.insert(id);
    } else if (phase != TouchPhase::Moved) {
        fingersDown_.erase(id);
    }
    if (phase == TouchPhase::Began) {
        began(id, location);
        return;
    }
    // A finger that nobody claimed has no entry, so its moves and its end stop here.
    auto it = claims_.find(id);
    if (it == claims_.end())
        return;
    Claim& claim = it->second;
    claim.touch.previousLocation = claim.touch.location;
    claim.touch.location = location;
    // Copied because the claim is erased below for an end or cancel, and a handler could change it
    // during a move.
    Touch touch = claim.touch;
    // Copies: a handler may replace the scene or remove the layers and menus involved.
    RefPtr<Menu> menu = claim.menu;
    std::vector<RefPtr<Layer>> layers = claim.layers;
    if (phase != TouchPhase::Moved) {
        // Claim and holds go before any handler runs, so a handler already finds the finger
        // released and its single-touch layers free.
        claims_.erase(it);
        released(id, layers);
    }
    if (menu) {
        switch (phase) {
            case TouchPhase::Moved:
                menu->touchMoved(touch);
                break;
            case TouchPhase::Ended:
                if (endLost)
                    menu->touchCancelled(touch);
                else
                    menu->touchEnded(touch);
                break;
            default:
                menu->touchCancelled(touch);
                break;
        }
        return;
    }
    for (const auto& layer : layers) {
        // An earlier layer's handler may have removed this one; the copied reference keeps it
        // alive, but it must hear nothing more.
        if (std::find(layers_.begin(), layers_.end(), layer.get()) == layers_.end())
            continue;
        switch (phase) {
            case TouchPhase::Moved:
                layer->onTouchMoved(touch);
                break;
            case TouchPhase::Ended:
                layer->onTouchEnded(touch);
                break;
            default:
                layer->onTouchCancelled(touch);
                break;
        }
    }
}

// Menus come first, uppermost first, and the first to accept takes the finger alone. Otherwise
// each registered layer is asked in turn, and those answering true share the claim.
void TouchDispatcher::began(int id, Vec2 location) {
    Touch touch{id, location, location, location};
    Claim claim{touch, nullptr, {}};

    std::vector<Menu*> menus;
    if (Scene* scene = director().runningScene())
        collectMenus(scene, menus_, menus);
    for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
        RefPtr<Menu> menu(*it);
        if (menu->touchBegan(touch)) {
            claim.menu = menu;
            claims_[id] = claim;
            return;
        }
    }

    // Every layer is offered the touch (none swallows); the ones that claim it follow it.
    std::vector<RefPtr<Layer>> offered(layers_.begin(), layers_.end());
    for (const auto& layer : offered) {
        if (std::find(layers_.begin(), layers_.end(), layer.get()) == layers_.end())
            continue;
        // A single-touch layer firmly held by another finger is passed over and never hears of
        // this one; other layers are still asked.
        if (layer->isSingleTouch() && !offer(layer.get(), id))
            continue;
        if (!layer->onTouchBegan(touch))
            continue;
        claim.layers.push_back(layer);
        // holdsTouch() is asked only after onTouchBegan() accepted the touch, so the answer can
        // depend on what the finger landed on.
        if (layer->isSingleTouch())
            holders_[layer.get()] = Holder{id, layer->holdsTouch()};
    }
    if (!claim.layers.empty())
        claims_[id] = claim;
}

// If finger 1 holds the layer loosely and finger 2 lands, the layer is struck from finger 1's
// claim and its hold is dropped, so only finger 2 can reach it. This happens before the layer
// answers finger 2; if it declines, it follows neither.
bool TouchDispatcher::offer(Layer* layer, int id) {
    auto held = holders_.find(layer);
    if (held == holders_.end())
        return true;
    if (held->second.firm)
        return false;
    // The loose finger brings this layer nothing more: no end, no cancel.
    auto loose = claims_.find(held->second.id);
    if (loose != claims_.end() && held->second.id != id)
        std::erase_if(loose->second.layers,
                      [&](const RefPtr<Layer>& l) { return l.get() == layer; });
    holders_.erase(held);
    return true;
}

void TouchDispatcher::released(int id, const std::vector<RefPtr<Layer>>& layers) {
    for (const auto& layer : layers) {
        auto held = holders_.find(layer.get());
        // The id check spares a hold that belongs to a different finger. Layers that are not
        // single-touch have no entry here.
        if (held != holders_.end() && held->second.id == id)
            holders_.erase(held);
    }
}

void TouchDispatcher::dispatchBackKey() {
    // Layers registered while the key is handled are not in this copy and wait for the next press;
    // those removed meanwhile are skipped.
    std::vector<RefPtr<Layer>> layers(backKeyLayers_.begin(), backKeyLayers_.end());
    for (const auto& layer : layers)
        if (std::find(backKeyLayers_.begin(), backKeyLayers_.end(), layer.get()) !=
            backKeyLayers_.end())
            layer->onBackKey();
}

}  // namespace engine
