#include "game/app/StageTable.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "game/stages/bear/Bear.h"
#include "game/stages/fruit/FruitScene.h"
#include "game/stages/girl/LittleGirl.h"
#include "game/stages/monkey/MonkeyScene.h"
#include "game/stages/rabbit/RabbitScene.h"

namespace game {

namespace {

struct StageRow {
    SceneFunction scene;
    const char* icon;
};

// Stages 1 to 5 in map order: rabbit, fruit, little girl, monkey, bear. A stage joins the table
// when its scene is part of the game.
constexpr StageRow kStages[5] = {{RabbitScene::scene, nullptr},
                                 {FruitScene::scene, "shuiguo.png"},
                                 {LittleGirl::scene, nullptr},
                                 {MonkeyScene::scene, "houzi4.png"},
                                 {Bear::scene, nullptr}};

const StageRow* row(int stage) {
    return stage >= 1 && stage <= 5 ? &kStages[stage - 1] : nullptr;
}

}  // namespace

SceneFunction stageScene(int stage) {
    const StageRow* r = row(stage);
    return r ? r->scene : nullptr;
}

const char* stageIcon(int stage) {
    const StageRow* r = row(stage);
    return r ? r->icon : nullptr;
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
