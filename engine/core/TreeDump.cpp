/*
 * Turns a node, or a node with all its descendants, into JSON for snapshots. dumpNode() writes the
 * fields common to all nodes and then lets the node add to them through describe(); dumpTree()
 * calls it for each node and recurses through the children.
 */
#include "engine/core/TreeDump.h"

#include "engine/core/Node.h"

namespace engine {

namespace {
// Three decimals, computed in double: 0.12345f becomes 0.123, which keeps float noise out of the
// output.
double rounded(float v) {
    return std::round(double(v) * 1000.0) / 1000.0;
}

// Filled in place: a snapshot holds thousands of these, and a bot polls them every few frames.
nlohmann::json pair(float a, float b) {
    nlohmann::json out(nlohmann::json::value_t::array);
    out.get_ref<nlohmann::json::array_t&>().reserve(2);
    out.push_back(rounded(a));
    out.push_back(rounded(b));
    return out;
}
}  // namespace

nlohmann::json dumpNode(const Node& node) {
    using nlohmann::json;
    const Rect box = node.worldBoundingBox();
    json out(json::value_t::object);
    out["type"] = node.typeName();
    out["name"] = node.name();
    out["image"] = node.imageName();
    out["tag"] = node.tag();
    out["z"] = node.zOrder();
    out["visible"] = node.isVisible();
    out["x"] = rounded(node.position().x);
    out["y"] = rounded(node.position().y);
    out["anchor"] = pair(node.anchorPoint().x, node.anchorPoint().y);
    out["scale"] = pair(node.scaleX(), node.scaleY());
    out["rotation"] = rounded(node.rotation());
    out["opacity"] = node.opacity();
    out["size"] = pair(node.contentSize().width, node.contentSize().height);
    // The pair is extended in place to four numbers: left, bottom, width and height of the world
    // box.
    json& b = out["box"] = pair(box.minX(), box.minY());
    b.push_back(rounded(box.size.width));
    b.push_back(rounded(box.size.height));
    out["actions"] = node.numberOfRunningActions();
    // Runs last, when the common fields are already in the object.
    node.describe(out);
    return out;
}

nlohmann::json dumpTree(const Node& node) {
    nlohmann::json out = dumpNode(node);
    // Set even for a leaf, so readers find an array on every node.
    nlohmann::json& children = out["children"] = nlohmann::json::array();
    for (const auto& c : node.children())
        children.push_back(dumpTree(*c));
    return out;
}

}  // namespace engine
