/*
 * Pins how nodes order, place, find, fade and remove one another, on small trees built by hand or
 * hung under the fixture's scene. Draw order is read from nodes that append their id to one shared
 * string, so visit() can be checked without a renderer. Geometry is checked as boxes in parent
 * space and as points taken to and from world space, with y pointing up. The removal test steps
 * the driver frame by frame, because scheduled callbacks run as frames pass.
 */
#include <string>

#include "engine/core/Sprite.h"
#include "engine/core/TreeDump.h"
#include "tests/engine/core/CoreFixture.h"

namespace engine::testing {
namespace {

using NodeTest = CoreTest;

// A node that records the order in which it is drawn.
class Recorder : public Node {
  public:
    // The string is borrowed, so it must outlive the node's last draw; the tests declare it before
    // the nodes.
    Recorder(std::string id, std::string* out) : id_(std::move(id)), out_(out) {}
    void draw(DrawList&, const Affine&, uint8_t) override { *out_ += id_; }

  private:
    std::string id_;
    std::string* out_;
};

// Sorted by z the children are e (-5), b (-1), c (0), then a and d (both 2, in the order added).
// The parent draws itself after the negative ones and before zero.
TEST_F(NodeTest, DrawOrderFollowsZThenInsertionWithNegativeZBeforeTheParent) {
    std::string order;
    auto parent = make<Recorder>("P", &order);
    parent->addChild(make<Recorder>("a", &order), 2);
    parent->addChild(make<Recorder>("b", &order), -1);
    parent->addChild(make<Recorder>("c", &order), 0);
    parent->addChild(make<Recorder>("d", &order), 2);
    parent->addChild(make<Recorder>("e", &order), -5);
    DrawList list;
    parent->visit(list, Affine{}, 255);
    EXPECT_EQ(order, "ebPcad");
}

// The z passed is the one the child already has, yet the call must still move it: "Pab" becomes
// "Pba". Returning early on an unchanged z would break this.
TEST_F(NodeTest, ReorderMovesAChildBehindItsNewZPeers) {
    std::string order;
    auto parent = make<Recorder>("P", &order);
    auto a = make<Recorder>("a", &order);
    parent->addChild(a, 1);
    parent->addChild(make<Recorder>("b", &order), 1);
    parent->reorderChild(a.get(), 1);
    DrawList list;
    parent->visit(list, Affine{}, 255);
    EXPECT_EQ(order, "Pba");
}

// Just the parent's flag is cleared, so isVisibleInTree() on the child has to take its ancestors
// into account.
TEST_F(NodeTest, HiddenNodeHidesItsSubtree) {
    std::string order;
    auto parent = make<Recorder>("P", &order);
    parent->addChild(make<Recorder>("a", &order), 0);
    parent->setVisible(false);
    DrawList list;
    parent->visit(list, Affine{}, 255);
    EXPECT_EQ(order, "");
    EXPECT_FALSE(parent->children()[0]->isVisibleInTree());
}

// One placement of a 100 x 50 node at (200, 300). Rotation is in degrees, and expected is x, y,
// width, height in the parent's space.
struct BoxCase {
    const char* name;
    Vec2 anchor;
    float sx, sy, rotation;
    Rect expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
inline void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class BoundingBoxTest : public CoreTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTest, BoxInParentSpace) {
    const BoxCase& c = GetParam();
    auto n = addNode({100, 50}, {200, 300});
    n->setAnchorPoint(c.anchor);
    n->setScaleX(c.sx);
    n->setScaleY(c.sy);
    n->setRotation(c.rotation);
    Rect b = n->boundingBox();
    // The sine and cosine of a quarter turn are not exact in floating point, hence a tolerance and
    // not equality.
    EXPECT_NEAR(b.minX(), c.expected.minX(), 1e-3) << c.name;
    EXPECT_NEAR(b.minY(), c.expected.minY(), 1e-3) << c.name;
    EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3) << c.name;
    EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3) << c.name;
}

// With the top-right anchor and scale 2 the left edge is 200 - 2 * 100 = 0 and the bottom 300 - 2
// * 50 = 200. Mirrored about its origin, x runs from 200 back to 100, yet the width stays
// positive. Turned about its corner, the 100 long side points down, so y covers 200 to 300. Tests
// are named by index because the case names hold spaces and punctuation, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBoxTest,
    ::testing::Values(BoxCase{"origin anchor", {0, 0}, 1, 1, 0, {200, 300, 100, 50}},
                      BoxCase{"centre anchor", {0.5f, 0.5f}, 1, 1, 0, {150, 275, 100, 50}},
                      BoxCase{"top-right anchor, scale 2", {1, 1}, 2, 2, 0, {0, 200, 200, 100}},
                      BoxCase{"mirrored", {0.5f, 0.5f}, -1, 1, 0, {150, 275, 100, 50}},
                      BoxCase{"mirrored origin anchor", {0, 0}, -1, 1, 0, {100, 300, 100, 50}},
                      BoxCase{"quarter turn", {0.5f, 0.5f}, 1, 1, 90, {175, 250, 50, 100}},
                      BoxCase{"quarter turn about corner", {0, 0}, 1, 1, 90, {200, 200, 50, 100}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(NodeTest, PositiveRotationTurnsClockwise) {
    auto n = addNode({100, 0}, {0, 0});
    n->setRotation(90);
    // The node's x axis points down the screen after a clockwise quarter turn.
    expectNear(n->convertToWorldSpace({100, 0}), {0, -100});
}

TEST_F(NodeTest, PointConversionRoundTripsThroughTheParentChain) {
    auto outer = addNode({400, 400}, {100, 100});
    outer->setScale(2);
    outer->setRotation(30);
    auto inner = Node::create();
    inner->setContentSize({50, 50});
    inner->setPosition(40, 10);
    inner->setAnchorPoint({0.5f, 0.5f});
    // Negative and different from the y scale, so an inverse that assumes one uniform scale or
    // drops the sign fails the round trip.
    inner->setScaleX(-1.5f);
    outer->addChild(inner);
    Vec2 world{321, 123};
    expectNear(inner->convertToWorldSpace(inner->convertToNodeSpace(world)), world);
    // The inner node's anchor sits at its position in the parent, i.e. world = outer(40, 10).
    expectNear(inner->convertToWorldSpace({25, 25}), outer->convertToWorldSpace({40, 10}));
}

TEST_F(NodeTest, FindsChildrenByTagAndByName) {
    auto a = addNode();
    a->setName("m_pRabbit");
    auto b = Node::create();
    b->setName("m_pWormArray[2]");
    a->addChild(b, 3, 42);
    EXPECT_EQ(a->childByTag(42), b.get());
    EXPECT_EQ(a->childByName("m_pWormArray[2]"), b.get());
    // Tag and name lookups above start at the direct parent; this one starts at the scene and must
    // descend past a to reach b.
    EXPECT_EQ(scene->findByName("m_pWormArray[2]"), b.get());
    EXPECT_EQ(scene->findByName("nobody"), nullptr);
    EXPECT_EQ(a->childByTag(7), nullptr);
}

// 128 * 128 / 255 is about 64.25, stored as 64.
TEST_F(NodeTest, OpacityMultipliesDownTheTree) {
    auto parent = addNode();
    auto child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->displayedOpacity(), 64);
}

TEST_F(NodeTest, RemovalStopsActionsAndSchedulesAndEntersAndLeaves) {
    auto parent = addNode();
    auto child = Node::create();
    parent->addChild(child);
    EXPECT_TRUE(child->isRunning());
    int calls = 0;
    // An interval of 0 means one call a frame.
    child->schedule(
        "tick", [&](float) { ++calls; }, 0);
    driver->frames(2);
    EXPECT_EQ(calls, 2);
    // The local reference keeps the child alive, so its state can still be examined after the
    // parent lets go.
    child->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    driver->frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(director().scheduler().hasSchedules(child.get()));
}

TEST_F(NodeTest, TreeDumpCarriesTheSnapshotFields) {
    auto s = Sprite::createEmpty();
    s->setName("m_pBee1");
    s->setPosition(10, 20);
    scene->addChild(s, 4, 9);
    auto json = dumpTree(*scene);
    // Stops the test here if the child is missing, since the lines below index into it.
    ASSERT_EQ(json["children"].size(), 1u);
    const auto& n = json["children"][0];
    EXPECT_EQ(n["type"], "Sprite");
    EXPECT_EQ(n["name"], "m_pBee1");
    EXPECT_EQ(n["z"], 4);
    EXPECT_EQ(n["tag"], 9);
    EXPECT_EQ(n["x"], 10.0);
    EXPECT_EQ(n["anchor"][0], 0.5);
    EXPECT_TRUE(n.contains("box"));
    EXPECT_TRUE(n.contains("actions"));
    EXPECT_TRUE(n["children"].is_array());
}

}  // namespace
}  // namespace engine::testing
