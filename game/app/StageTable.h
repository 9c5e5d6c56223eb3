#pragma once
// Stage number to the scene function of that stage and what the result panel shows of it. The
// map, the result panel and its next button open stages only through this table.
#include "engine/core/Layer.h"

namespace game {

using SceneFunction = engine::RefPtr<engine::Scene> (*)();

// Null for a stage whose scene is not part of the game yet (or a number outside 1 to 5).
SceneFunction stageScene(int stage);

// The mini-game's icon the result panel shows beside its badge; null for the treatment stages.
const char* stageIcon(int stage);

// Replaces the running scene with stage N; a stage without a scene logs one line and does nothing.
bool openStage(int stage);

}  // namespace game
