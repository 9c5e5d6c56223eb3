#pragma once
// A layer takes part in input: single touches (registered at priority 0, not swallowing, so every
// touch layer sees a touch that no menu took) and the device back key where it is enabled.
//
// A layer that follows one finger at a time (a drag) asks for a single touch. Its single touch is
// the finger it is following: while that finger is down, no other finger is offered to it. A
// finger that began on nothing the layer acts on (`holdsTouch()` false right after it was claimed)
// does not hold the single touch: the next finger to land takes it, and the first one brings the
// layer nothing more. So a resting palm or thumb never blocks a child's other finger, while one
// finger alone sees exactly what it saw before.
#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace engine {

class Layer : public Node {
  public:
    static RefPtr<Layer> create() { return make<Layer>(); }
    Layer();
    const char* typeName() const override { return "Layer"; }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setBackKeyEnabled(bool on);
    bool isBackKeyEnabled() const { return backKeyEnabled_; }
    void setSingleTouch(bool on) { singleTouch_ = on; }
    bool isSingleTouch() const { return singleTouch_; }

    // Return true to claim the touch: only a claimed touch brings its moves, end or cancel.
    virtual bool onTouchBegan(const Touch&) { return false; }
    virtual void onTouchMoved(const Touch&) {}
    virtual void onTouchEnded(const Touch&) {}
    virtual void onTouchCancelled(const Touch&) {}
    virtual void onBackKey() {}
    // Asked of a single-touch layer right after it claimed a touch: did the touch land on
    // something the layer acts on (a tool picked up), so that it keeps the layer to itself.
    virtual bool holdsTouch() const { return true; }

    void onEnter() override;
    void onExit() override;

  private:
    bool touchEnabled_ = false;
    bool backKeyEnabled_ = false;
    bool singleTouch_ = false;
};

class Scene : public Node {
  public:
    static RefPtr<Scene> create() { return make<Scene>(); }
    Scene();
    const char* typeName() const override { return "Scene"; }
};

}  // namespace engine
