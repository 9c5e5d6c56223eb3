#pragma once
// The scene graph's element. A node has a place in its parent (position, anchor, scale, rotation),
// a look (visible, opacity, content size), children ordered by z, and runs actions and schedules
// through the director. Children are held by reference; a removed node's actions and schedules
// stop.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/DrawList.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Action;

class Node : public RefCounted {
  public:
    static RefPtr<Node> create() { return make<Node>(); }

    Node() = default;
    ~Node() override;

    // The name used by dumps and the type used by snapshots ("Node", "Sprite", ...).
    virtual const char* typeName() const { return "Node"; }

    // ---- Tree -------------------------------------------------------------------------------
    // Lower z is drawn first; equal z keeps the order of adding. Children with negative z are drawn
    // before the node itself.
    void addChild(const RefPtr<Node>& child, int z, int tag);
    void addChild(const RefPtr<Node>& child, int z) { addChild(child, z, child->tag()); }
    void addChild(const RefPtr<Node>& child) { addChild(child, child->zOrder()); }
    // With cleanup, the child's actions and schedules (and its subtree's) stop for good.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void reorderChild(Node* child, int z);

    Node* parent() const { return parent_; }
    // Children in draw order.
    const std::vector<RefPtr<Node>>& children() const;
    size_t childCount() const { return children_.size(); }
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;
    // Depth-first, this node first.
    Node* findByName(const std::string& name);

    int zOrder() const { return z_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // ---- Placement ----------------------------------------------------------------------------
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    // Anchor as fractions of the content size; (0, 0) for plain nodes, (0.5, 0.5) for sprites.
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The uniform scale; meaningful when both axes agree.
    float scale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // Degrees, positive turns clockwise on screen.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }

    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }

    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // This node and every ancestor visible.
    bool isVisibleInTree() const;
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    // Opacity multiplies down the tree: a fading panel fades its buttons too.
    uint8_t displayedOpacity() const;
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    // ---- Geometry -----------------------------------------------------------------------------
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    // The content rectangle in the parent's space.
    Rect boundingBox() const;
    // The content rectangle in window points.
    Rect worldBoundingBox() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // ---- Actions and schedules ----------------------------------------------------------------
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    int numberOfRunningActions() const;

    // Per-frame update(dt), after the actions of the frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float) {}
    // A callback every `interval` seconds (0: every frame), keyed by name so it can be stopped.
    void schedule(const std::string& key, std::function<void(float)> fn, double interval);
    void unschedule(const std::string& key);
    void unscheduleAll();

    // ---- Lifecycle ----------------------------------------------------------------------------
    bool isRunning() const { return running_; }
    // Entering the running scene resumes this node's actions and schedules; leaving pauses them.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and schedules of the whole subtree for good.
    virtual void cleanup();

    // ---- Drawing and dumps --------------------------------------------------------------------
    // Walks the subtree in draw order, collecting quads.
    void visit(DrawList& out, const Affine& parentWorld, uint8_t parentOpacity);
    // This node's own quads, given its world transform and displayed opacity.
    virtual void draw(DrawList&, const Affine&, uint8_t) {}
    // Adds the node's own fields to a snapshot entry (type-specific parts).
    virtual void describe(nlohmann::json& out) const;
    // The frame or picture the node shows, for snapshots; empty if none.
    virtual std::string imageName() const { return {}; }

  private:
    void sortChildren() const;
    void setParent(Node* p) { parent_ = p; }

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    uint64_t arrival_ = 0;
    int z_ = 0;
    int tag_ = -1;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Size contentSize_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color color_;

    bool running_ = false;
    bool updateScheduled_ = false;

  protected:
    // Sprites and labels centre themselves by default.
    void setDefaultAnchor(Vec2 a) { anchor_ = a; }
};

}  // namespace engine
