#pragma once
// The tree part of a snapshot: every node with its place, look, actions and children.
#include <nlohmann/json.hpp>

namespace engine {

class Node;

// One node's own fields, without its children.
nlohmann::json dumpNode(const Node& node);
// The node and, under "children", its whole subtree in drawing order.
nlohmann::json dumpTree(const Node& node);

}  // namespace engine
