#pragma once
// What the rest of the game knows of a stage: one row each, in map order, numbered from 1. The rows
// and the scenes they open are defined on the top floor (game/stages/Stages.cpp), the only place
// that knows the stage classes; everything below asks these functions.
#include <array>

#include "engine/core/Layer.h"

namespace game {

using SceneFunction = engine::RefPtr<engine::Scene> (*)();

enum class StageKind { Treatment, MiniGame };

// A place on the map as fractions of the map picture from its centre.
struct MapPoint {
    double kx, ky;
};

struct StageRow {
    SceneFunction scene;
    StageKind kind;
    // Its map button: open while the stage before it is done (stage 1 always), locked otherwise.
    const char* openButton;
    const char* lockedButton;
    MapPoint button;
    // The guide arrow's picture while this is the furthest open stage.
    const char* arrow;
    // The icon the result panel shows beside its badge; null for none.
    const char* icon = nullptr;
    // A mini-game's three rating stars on the map.
    std::array<MapPoint, 3> stars = {};
    // Where the stage's state lives; the first stages keep theirs in the globals of GameState.h.
    int* state = nullptr;
};

// Null for a number without a row.
const StageRow* stageRow(int stage);
int stageCount();
// The stage that a finished stage's next button opens; 0 when it leads back to the map.
int nextStage(int stage);

// A row added after the game's own, as the next stage number (for a stage that is not compiled
// into the game, such as a test's); returns its number. Before the map first shows.
int addStage(const StageRow& row);

// The scene the game starts with: the loading splash.
engine::RefPtr<engine::Scene> firstScene();

// Replace the running scene. A stage without a row logs one line and does nothing.
void openTitle();
void openMap();
bool openStage(int stage);

}  // namespace game
