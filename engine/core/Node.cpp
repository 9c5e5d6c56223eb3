/*
 * Implements the scene tree: holding children, draw order, transforms, and the life cycle that
 * ties a node to the director's actions and scheduler. Adding and reordering only mark the child
 * list as unsorted; children() sorts it when read. onEnter() and onExit() travel down the tree to
 * resume and pause, while cleanup() discards actions and schedules. visit() passes transform and
 * opacity downwards as it draws, whereas nodeToWorldTransform() and displayedOpacity() work them
 * out by climbing the parents.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "engine/core/Action.h"
#include "engine/core/Director.h"

namespace engine {

namespace {
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Node::~Node() {
    // A node normally dies after cleanup; one dropped without it (removed with cleanup off, or
    // never added) must not leave entries behind that a later node at the same address would pick
    // up.
    director().actions().removeAll(this);
    director().scheduler().unscheduleAll(this);
    // A child referenced from elsewhere outlives this node, so its raw parent pointer must not be
    // left dangling.
    for (auto& c : children_)
        c->setParent(nullptr);
}

void Node::addChild(const RefPtr<Node>& child, int z, int tag) {
    // A node has at most one parent: take it out of the old one before adding it to another.
    assert(child && !child->parent_ && child.get() != this);
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival();
    child->setParent(this);
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_)
        child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& c) { return c.get() == child; });
    if (it == children_.end())
        return;
    RefPtr<Node> keep = *it;  // alive until we are done with it
    // Exit and cleanup run while the child still has its parent, so overrides can reach it.
    if (child->running_)
        child->onExit();
    if (cleanup)
        child->cleanup();
    child->setParent(nullptr);
    // Searched for again, because onExit() and cleanup() may have changed or re-sorted the list,
    // which would make the first iterator stale.
    children_.erase(std::find(children_.begin(), children_.end(), keep));
}

void Node::removeFromParent(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty())
        removeChild(children_.back().get(), cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (child->parent_ != this)
        return;
    child->z_ = z;
    // A new arrival number moves the child behind its siblings of equal z, even when z stays the
    // same.
    child->arrival_ = nextArrival();
    childrenDirty_ = true;
}

// Const because reading the children triggers it, hence the mutable members. Adding A with z 1, B
// with z 0 and C with z 1 gives B, A, C; reordering A to z 1 again gives B, C, A.
void Node::sortChildren() const {
    if (!childrenDirty_)
        return;
    std::stable_sort(children_.begin(), children_.end(),
                     [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
                         if (a->z_ != b->z_)
                             return a->z_ < b->z_;
                         return a->arrival_ < b->arrival_;
                     });
    childrenDirty_ = false;
}

const std::vector<RefPtr<Node>>& Node::children() const {
    sortChildren();
    return children_;
}

Node* Node::childByTag(int tag) const {
    for (const auto& c : children())
        if (c->tag_ == tag)
            return c.get();
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (const auto& c : children())
        if (c->name_ == name)
            return c.get();
    return nullptr;
}

Node* Node::findByName(const std::string& name) {
    if (name_ == name)
        return this;
    for (const auto& c : children())
        if (Node* n = c->findByName(name))
            return n;
    return nullptr;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_)
            return false;
    return true;
}

// Integer division rounds down at each level: 128 under a parent at 128 gives 16384 / 255 = 64.
uint8_t Node::displayedOpacity() const {
    unsigned o = opacity_;
    for (const Node* n = parent_; n; n = n->parent_)
        o = o * n->opacity_ / 255;
    return uint8_t(o);
}

Affine Node::nodeToParentTransform() const {
    // Translate to the position, rotate (clockwise), scale, then move the anchor to the origin.
    double rad = -double(rotation_) * std::numbers::pi / 180.0;
    float cs = float(std::cos(rad)), sn = float(std::sin(rad));
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Subtracts where the anchor lands after rotation and scale, so that the anchor ends up on the
    // position. A 100 by 40 node, centred anchor, scale 2, at (200, 100): ax is 50 and ay 20,
    // giving tx = 200 - 100 = 100 and ty = 100 - 40 = 60.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

// Each parent is multiplied on the left, so a point goes through this node's own transform first
// and the root's last.
Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* n = parent_; n; n = n->parent_)
        t = n->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Action* Node::runAction(const RefPtr<Action>& action) {
    director().actions().add(action, this, !running_);
    return action.get();
}

void Node::stopAllActions() {
    director().actions().removeAll(this);
}
void Node::stopAction(Action* action) {
    director().actions().remove(action);
}
int Node::numberOfRunningActions() const {
    return director().actions().count(this);
}

// The flag makes a repeated call do nothing. A node that is not running is paused straight after
// scheduling, and onEnter() resumes it.
void Node::scheduleUpdate() {
    if (updateScheduled_)
        return;
    updateScheduled_ = true;
    director().scheduler().scheduleUpdate(this);
    if (!running_)
        director().scheduler().pause(this);
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_)
        return;
    updateScheduled_ = false;
    director().scheduler().unscheduleUpdate(this);
}

void Node::schedule(const std::string& key, std::function<void(float)> fn, double interval) {
    director().scheduler().schedule(this, key, std::move(fn), interval);
    if (!running_)
        director().scheduler().pause(this);
}

void Node::unschedule(const std::string& key) {
    director().scheduler().unschedule(this, key);
}

void Node::unscheduleAll() {
    // Cleared together with the scheduler's entries; left true, it would make the next
    // scheduleUpdate() return early and the node would get no updates.
    updateScheduled_ = false;
    director().scheduler().unscheduleAll(this);
}

void Node::onEnter() {
    // Set before the children enter: a sibling added during the loop is not in the copy, so
    // addChild() has to see a running parent and enter it itself.
    running_ = true;
    director().actions().resume(this);
    director().scheduler().resume(this);
    // Copy: a child's onEnter may add or remove siblings.
    auto kids = children();
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_)
            c->onEnter();
}

void Node::onExit() {
    // The copy holds references, so a child removed by a sibling's onExit() stays alive during the
    // loop and is skipped by the parent test.
    auto kids = children();
    for (auto& c : kids)
        if (c->parent_ == this && c->running_)
            c->onExit();
    director().actions().pause(this);
    director().scheduler().pause(this);
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    auto kids = children();
    for (auto& c : kids)
        c->cleanup();
}

void Node::visit(DrawList& out, const Affine& parentWorld, uint8_t parentOpacity) {
    // Nothing of a node shrunk to nothing or faded out can show, its children included (opacity
    // multiplies down, and so does scale): it costs the renderer no quad and no draw call.
    if (!visible_ || scaleX_ == 0 || scaleY_ == 0)
        return;
    // Small values can round to nothing: 10 under 20 gives 200 / 255 = 0, and the whole subtree is
    // skipped.
    uint8_t opacity = uint8_t(unsigned(opacity_) * parentOpacity / 255);
    if (opacity == 0)
        return;
    Affine world = parentWorld * nodeToParentTransform();
    // Walked by reference, not as a copy, so drawing must not add, remove or reorder these
    // children.
    const auto& kids = children();
    size_t i = 0;
    // Relies on the sorted order, with i shared by both loops: for z values -2, -1, 0 and 3, two
    // children are drawn, then the node, then the other two.
    for (; i < kids.size() && kids[i]->z_ < 0; ++i)
        kids[i]->visit(out, world, opacity);
    draw(out, world, opacity);
    for (; i < kids.size(); ++i)
        kids[i]->visit(out, world, opacity);
}

void Node::describe(nlohmann::json&) const {}

}  // namespace engine
