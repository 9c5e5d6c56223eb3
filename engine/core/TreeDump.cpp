#include "engine/core/TreeDump.h"

#include "engine/core/Node.h"

namespace engine {

namespace {
double rounded(float v) {
    return std::round(double(v) * 1000.0) / 1000.0;
}
}  // namespace

nlohmann::json dumpTree(const Node& node) {
    using nlohmann::json;
    Rect box = node.worldBoundingBox();
    json out = {
        {"type", node.typeName()},
        {"name", node.name()},
        {"image", node.imageName()},
        {"tag", node.tag()},
        {"z", node.zOrder()},
        {"visible", node.isVisible()},
        {"x", rounded(node.position().x)},
        {"y", rounded(node.position().y)},
        {"anchor", {rounded(node.anchorPoint().x), rounded(node.anchorPoint().y)}},
        {"scale", {rounded(node.scaleX()), rounded(node.scaleY())}},
        {"rotation", rounded(node.rotation())},
        {"opacity", node.opacity()},
        {"size", {rounded(node.contentSize().width), rounded(node.contentSize().height)}},
        {"box",
         {rounded(box.minX()), rounded(box.minY()), rounded(box.size.width),
          rounded(box.size.height)}},
        {"actions", node.numberOfRunningActions()},
    };
    node.describe(out);
    json children = json::array();
    for (const auto& c : node.children())
        children.push_back(dumpTree(*c));
    out["children"] = std::move(children);
    return out;
}

}  // namespace engine
