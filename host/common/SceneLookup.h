#pragma once
// What hosts that answer questions about the game (the script host, the page's test hooks) read
// from the running scene.
#include <string>

namespace engine {
class Node;
}

namespace host {

// The running scene by the game's class: the stage layer's (tag 1) where it has one, otherwise
// the scene's own; empty before the first scene.
std::string runningSceneName();

// The first node of that name in the running scene; null when there is none.
engine::Node* findInRunningScene(const std::string& name);

}  // namespace host
