#pragma once
// The tree part of a snapshot: every node with its place, look, actions and children.
#include <nlohmann/json.hpp>

namespace engine {

class Node;

nlohmann::json dumpTree(const Node& node);

}  // namespace engine
