#pragma once
// A layer takes part in input: single touches (registered at priority 0, not swallowing, so every
// touch layer sees a touch that no menu took) and the device back key where it is enabled.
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

    // Return true to claim the touch: only a claimed touch brings its moves, end or cancel.
    virtual bool onTouchBegan(const Touch&) { return false; }
    virtual void onTouchMoved(const Touch&) {}
    virtual void onTouchEnded(const Touch&) {}
    virtual void onTouchCancelled(const Touch&) {}
    virtual void onBackKey() {}

    void onEnter() override;
    void onExit() override;

  private:
    bool touchEnabled_ = false;
    bool backKeyEnabled_ = false;
};

class Scene : public Node {
  public:
    static RefPtr<Scene> create() { return make<Scene>(); }
    Scene();
    const char* typeName() const override { return "Scene"; }
};

}  // namespace engine
