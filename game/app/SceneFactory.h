#pragma once
// Every scene is one layer class. The factory builds the layer, runs its set-up and hands it out;
// a failed set-up yields none. The layer sits in its scene at z 1 with tag 1, where the result
// panel and the snapshot find it.
#include "engine/core/Layer.h"

namespace game {

inline constexpr int kStageLayerTag = 1;

template <class L>
engine::RefPtr<L> createLayer() {
    auto layer = engine::make<L>();
    if (!layer->init())
        return nullptr;
    return layer;
}

template <class L>
engine::RefPtr<engine::Scene> sceneWithLayer() {
    auto scene = engine::Scene::create();
    if (auto layer = createLayer<L>())
        scene->addChild(layer, 1, kStageLayerTag);
    return scene;
}

}  // namespace game
