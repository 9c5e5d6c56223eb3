#pragma once
// What a host needs from the game: its application object and two views of its state for
// snapshots. The game library defines gameHooks(); a build without the game links the built-in
// empty game instead, so every host runs before the first scene of the game exists.
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"

namespace host {

struct GameHooks {
    // Called once per process by the first renderer initialisation. The application's launch
    // handler sets the search paths, reads the settings and runs the first scene.
    std::function<std::unique_ptr<engine::Application>()> createApplication;
    // The process-wide game state, as a JSON object of named values.
    std::function<nlohmann::json()> globals;
    // The running stage's own int, bool and float members; an empty object where none runs.
    std::function<nlohmann::json()> state;
    // Every saved setting the game reads, with the value it assumes while the key is missing, so
    // a snapshot shows what the game sees and not only what was ever written.
    nlohmann::json settingDefaults = nlohmann::json::object();
    // Leaves whatever runs for the map (the web page, for a stage whose package does not come).
    std::function<void()> openMap;
};

// Defined by the game library, or by host_empty_game where the game is not linked.
GameHooks gameHooks();

// One empty scene (with a single named node, "target", to find and tap) whose layer logs every
// touch, back key and lifecycle call it receives, and asks for the exit message on the back key:
// the hosts' own tests drive it, whatever game is linked.
GameHooks emptyGameHooks();

}  // namespace host
