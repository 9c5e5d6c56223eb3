#include "game/app/StageTable.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "game/stages/fruit/FruitScene.h"
#include "game/stages/rabbit/RabbitScene.h"

namespace game {

namespace {
// Stages 1 to 5 in map order: rabbit, fruit, little girl, monkey, bear. A stage joins the table
// when its scene is part of the game.
constexpr SceneFunction kStageScenes[5] = {RabbitScene::scene, FruitScene::scene, nullptr, nullptr,
                                           nullptr};
}  // namespace

SceneFunction stageScene(int stage) {
    if (stage < 1 || stage > 5)
        return nullptr;
    return kStageScenes[stage - 1];
}

bool openStage(int stage) {
    SceneFunction scene = stageScene(stage);
    if (!scene) {
        engine::log("stage %d has no scene yet", stage);
        return false;
    }
    engine::director().replaceScene(scene());
    return true;
}

}  // namespace game
