/*
 * Keeps a layer's registrations for touches and the back key in step with its flags and with
 * whether it is running. The setters register or remove at once only on a running layer; otherwise
 * they just store the flag, and onEnter() acts on it later.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer::Layer() {
    setContentSize(director().windowSize());
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on)
        return;
    touchEnabled_ = on;
    if (!isRunning())
        return;
    if (on)
        director().touches().addLayer(this);
    else
        director().touches().removeLayer(this);
}

void Layer::setBackKeyEnabled(bool on) {
    if (backKeyEnabled_ == on)
        return;
    backKeyEnabled_ = on;
    if (!isRunning())
        return;
    if (on)
        director().touches().addBackKeyLayer(this);
    else
        director().touches().removeBackKeyLayer(this);
}

void Layer::onEnter() {
    // Registered before the children enter, so a layer is offered touches before the layers
    // inside it.
    if (touchEnabled_)
        director().touches().addLayer(this);
    if (backKeyEnabled_)
        director().touches().addBackKeyLayer(this);
    Node::onEnter();
}

void Layer::onExit() {
    // Both removals run whatever the flags say, and before the children exit.
    director().touches().removeLayer(this);
    director().touches().removeBackKeyLayer(this);
    Node::onExit();
}

Scene::Scene() {
    setContentSize(director().windowSize());
}

}  // namespace engine
