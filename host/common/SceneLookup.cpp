/*
 * Answers questions about the running scene by asking the director afresh on each call, so no
 * pointer is kept here between scenes; before the first scene the answers are empty.
 */
#include "host/common/SceneLookup.h"

#include "engine/core/Director.h"
#include "game/app/SceneFactory.h"

namespace host {

std::string runningSceneName() {
    engine::Scene* scene = engine::director().runningScene();
    if (!scene)
        return {};
    const engine::Node* stage = scene->childByTag(game::kStageLayerTag);
    return stage ? stage->typeName() : scene->typeName();
}

engine::Node* findInRunningScene(const std::string& name) {
    engine::Scene* scene = engine::director().runningScene();
    return scene ? scene->findByName(name) : nullptr;
}

}  // namespace host
