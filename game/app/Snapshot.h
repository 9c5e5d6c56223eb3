#pragma once
// The game's side of a headless snapshot: the global state, and the running scene's own members.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"

namespace game {

// A scene layer that shows its own int, bool and float members in snapshots.
class StateSource {
  public:
    virtual ~StateSource() = default;
    virtual nlohmann::json state() const = 0;
};

nlohmann::json globalsSnapshot();
// The members of the running scene's layer (tag 1); an empty object where it shows none.
nlohmann::json stateSnapshot();
// Settings the game reads, with the value it assumes while a key is missing.
nlohmann::json settingDefaults();

std::unique_ptr<engine::Application> createApplication();

}  // namespace game
