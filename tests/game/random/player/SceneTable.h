#pragma once
// What the random player knows of each scene: how to get there and what is worth poking. A new
// stage is one more row: its scene's name, its number on the map (the map's button
// m_pStageItemN opens it), its best saved state, the named nodes to poke and, where there is a
// stage to finish, one stretch of good play.
#include <string>
#include <vector>

#include "tests/game/bot/Bot.h"
#include "tests/game/random/player/Rng.h"

namespace game::random {

struct SceneRow {
    const char* scene;
    int stage;      // 0 for a scene off the map
    int bestState;  // the highest value the stage saves: 1 for a treatment, 3 for a mini-game
    std::vector<std::string> pokes;
    // Plays a little of the stage well, so that random runs also finish it; may be null.
    void (*play)(bot::Bot& bot, Rng& rng);
};

const std::vector<SceneRow>& sceneTable();
const SceneRow* rowForScene(const std::string& scene);
const SceneRow* rowForStage(int stage);
// A row's pokes, with the menu bar's and the result panel's buttons for a stage.
std::vector<std::string> pokesFor(const SceneRow& row);

// The stages the game has scenes for, from its stage table.
std::vector<int> stagesInTheGame();

}  // namespace game::random
