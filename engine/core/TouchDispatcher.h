#pragma once
// Routes touches, each finger on its own: a touch that begins on an enabled, visible menu item goes
// to that menu and no further; otherwise every touch layer is offered it in the order they were
// registered, and each layer that claims it in began receives its moves and its end or cancel.
// A single-touch layer follows one finger at a time: one that landed on something it acts on keeps
// it until that finger lifts, one that landed on nothing gives way to the next finger (Layer.h).
// A finger that begins again without an end in between has lifted unseen: its old touch ends first.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Touch.h"

namespace engine {

class Layer;
class Menu;

class TouchDispatcher {
  public:
    // Out of line: the claims hold menus and layers, which are only declared here.
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(TouchDispatcher&&) noexcept;
    TouchDispatcher& operator=(TouchDispatcher&&) noexcept;

    void addLayer(Layer* layer);
    void removeLayer(Layer* layer);
    void addMenu(Menu* menu);
    void removeMenu(Menu* menu);
    void addBackKeyLayer(Layer* layer);
    void removeBackKeyLayer(Layer* layer);

    void dispatch(TouchPhase phase, int id, Vec2 location);
    void dispatchBackKey();

    // Every touch that began, whoever took it, and the fingers on the glass now: for what
    // waits for a child to stop touching.
    uint64_t touchesBegun() const { return touchesBegun_; }
    bool anyFingerDown() const { return !fingersDown_.empty(); }

  private:
    struct Claim {
        Touch touch;
        RefPtr<Menu> menu;
        std::vector<RefPtr<Layer>> layers;
    };
    std::vector<Layer*> layers_;
    std::vector<Menu*> menus_;
    std::vector<Layer*> backKeyLayers_;
    // A single-touch layer's finger, and whether it landed on something the layer acts on.
    struct Holder {
        int id = 0;
        bool firm = false;
    };
    std::map<int, Claim> claims_;
    std::map<Layer*, Holder> holders_;
    uint64_t touchesBegun_ = 0;
    std::set<int> fingersDown_;
    // endLost: an end made up for a finger that began again, whose own end never came.
    void dispatch(TouchPhase phase, int id, Vec2 location, bool endLost);
    void began(int id, Vec2 location);
    // Whether `layer` may be offered a new finger `id`, letting go of a finger that holds it
    // loosely.
    bool offer(Layer* layer, int id);
    void released(int id, const std::vector<RefPtr<Layer>>& layers);
    void forget(void* who);
};

}  // namespace engine
