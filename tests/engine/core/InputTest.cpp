/*
 * Checks how touches and the back key travel from the driver, or from other threads, through the
 * director to menus and layers. A touch that lands on a pressable menu item belongs to the menu
 * until it ends; otherwise the layers are offered it, and one that refuses it hears no more of it.
 * That choice is made when the finger lands, so most tests differ in what happens between landing
 * and lifting. The layers here write what they receive into a list of strings, and the tests
 * compare that list with the number of button presses.
 */
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Menu.h"
#include "tests/engine/core/CoreFixture.h"

namespace engine::testing {
namespace {

// A layer that claims every touch and records what it saw.
class TouchLog : public Layer {
  public:
    // Touches reach a layer only after it has enabled them. The flag is what onTouchBegan returns,
    // which decides whether the rest of the touch follows.
    explicit TouchLog(bool claim = true) : claim_(claim) { setTouchEnabled(true); }
    bool onTouchBegan(const Touch& t) override {
        events.push_back("began");
        last = t.location;
        return claim_;
    }
    void onTouchMoved(const Touch& t) override {
        events.push_back("moved");
        last = t.location;
    }
    void onTouchEnded(const Touch&) override { events.push_back("ended"); }
    void onTouchCancelled(const Touch&) override { events.push_back("cancelled"); }
    void onBackKey() override { events.push_back("back"); }

    std::vector<std::string> events;
    // Updated when a touch begins or moves; an end or a cancel leaves it as it was.
    Vec2 last;

  private:
    bool claim_;
};

// A button of 100 x 100 points centred at (200, 200) inside a menu at (0, 0).
RefPtr<MenuItemImage> makeButton(int* presses) {
    // The handler keeps the raw counter pointer, so the counter must outlive any press of the
    // button.
    auto item = MenuItemImage::create(Sprite::createEmpty(), Sprite::createEmpty(),
                                      [presses](Node*) { ++*presses; });
    item->setContentSize({100, 100});
    item->setPosition(200, 200);
    return item;
}

class InputTest : public CoreTest {
  protected:
    void SetUp() override {
        // Has to come first: it creates the scene that the layer is added to.
        CoreTest::SetUp();
        layer = make<TouchLog>();
        scene->addChild(layer, 1, 1);
        button = makeButton(&presses);
        menu = Menu::create({button});
        layer->addChild(menu, 80);
    }

  public:
    // Public, because the functions in the menu case table reach these members through an
    // InputTest reference.
    RefPtr<TouchLog> layer;
    RefPtr<MenuItemImage> button;
    RefPtr<Menu> menu;
    int presses = 0;
};

TEST_F(InputTest, AClaimedTouchBringsItsMovesAndEnd) {
    driver->down({10, 10});
    driver->move({20, 30});
    driver->up({20, 30});
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began", "moved", "ended"}));
    expectNear(layer->last, {20, 30});
}

TEST_F(InputTest, AnUnclaimedTouchBringsNothingMore) {
    auto quiet = make<TouchLog>(false);
    scene->addChild(quiet);
    driver->down({10, 10});
    driver->up({10, 10});
    // Only the refused begin is there; the lift is not delivered.
    EXPECT_EQ(quiet->events, (std::vector<std::string>{"began"}));
}

TEST_F(InputTest, EveryLayerSeesATouchNoMenuTook) {
    auto second = make<TouchLog>();
    scene->addChild(second);
    driver->tap({10, 10});
    // A tap gives a begin and an end, so two events each. The first layer claims the touch and the
    // second still gets it.
    EXPECT_EQ(layer->events.size(), 2u);
    EXPECT_EQ(second->events.size(), 2u);
}

struct MenuCase {
    const char* name;
    // Changes the fixture before the tap, for instance by hiding the button.
    std::function<void(InputTest&)> prepare;
    bool menuTakesIt;
};
inline void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuRoutingTest : public InputTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuRoutingTest, ATouchOnAnItemGoesToTheMenuOnlyWhenTheItemCanBePressed) {
    GetParam().prepare(*this);
    // The button spans 150 to 250 on both axes, so this point is inside it but off its centre.
    driver->tap({210, 190});
    EXPECT_EQ(presses, GetParam().menuTakesIt ? 1 : 0) << GetParam().name;
    // The touch goes to exactly one side: either the menu presses and the layer sees nothing, or
    // the layer gets it and nothing is pressed.
    EXPECT_EQ(layer->events.empty(), GetParam().menuTakesIt) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuRoutingTest,
    ::testing::Values(
        MenuCase{"enabled", [](InputTest&) {}, true},
        MenuCase{"disabled", [](InputTest& t) { t.button->setEnabled(false); }, false},
        MenuCase{"hidden", [](InputTest& t) { t.button->setVisible(false); }, false},
        MenuCase{"menu hidden", [](InputTest& t) { t.menu->setVisible(false); }, false},
        MenuCase{"ancestor hidden",
                 [](InputTest& t) {
                     // A panel holding the menu is hidden: its buttons are hidden with it.
                     auto panel = Node::create();
                     t.layer->addChild(panel, 90);
                     // Removal without cleanup moves the menu to its new parent; the fixture's own
                     // reference keeps it alive in between.
                     t.menu->removeFromParent(false);
                     panel->addChild(t.menu);
                     // Menu and button still count as visible themselves, so the menu has to look
                     // at its ancestors as well.
                     panel->setVisible(false);
                 },
                 false},
        MenuCase{"item moved away", [](InputTest& t) { t.button->setPosition(600, 600); }, false},
        MenuCase{"item shrunk to nothing", [](InputTest& t) { t.button->setScale(0); }, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(InputTest, ATouchThatBeganOutsideEveryItemStaysWithTheLayers) {
    driver->down({500, 500});
    // Slides onto the button, but the touch was given to the layer at landing and stays there.
    driver->move({200, 200});
    driver->up({200, 200});
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(InputTest, ReleasingOffTheItemDoesNotPressIt) {
    driver->down({200, 200});
    EXPECT_TRUE(button->isSelected());
    // Off the item the button loses its pressed look, but the touch still belongs to the menu, so
    // the layer hears nothing of it, not even the lift.
    driver->move({600, 600});
    EXPECT_FALSE(button->isSelected());
    driver->up({600, 600});
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(layer->events.empty());
}

// On slow frames a flying or pulsing button can slip from under a finger between its landing and
// its lift: the tap still counts, judged where the button stood when the finger landed, and a
// finger that follows the button counts too.
TEST_F(InputTest, AButtonThatSlipsFromUnderAStillFingerIsStillPressed) {
    // The first finger stays where it landed, the second follows the button to its new place.
    for (Vec2 lift : {Vec2{200, 200}, Vec2{420, 200}}) {
        presses = 0;
        button->setPosition(200, 200);
        driver->down({200, 200});
        // The button now spans 370 to 470 in x. A finger at 200 is off it and counts only because
        // it landed on it; a finger at 420 counts by the button's present place.
        button->setPosition(420, 200);
        driver->move(lift);
        EXPECT_TRUE(button->isSelected()) << lift.x;
        driver->up(lift);
        EXPECT_EQ(presses, 1) << lift.x;
    }
}

TEST_F(InputTest, TheTopmostOfOverlappingItemsTakesThePress) {
    int upper = 0;
    auto over = makeButton(&upper);
    // Both buttons lie at the same spot. The menu at order 90 is above the fixture's at 80 and
    // takes the touch alone.
    layer->addChild(Menu::create({over}), 90);
    driver->tap({200, 200});
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(presses, 0);
}

TEST_F(InputTest, CancelledTouchReachesTheClaimingLayerAndNothingOfItAfter) {
    driver->down({10, 10});
    driver->cancel({10, 10});
    // The cancel ended the touch, so this move and the lift after it belong to nothing and are
    // dropped.
    driver->move({20, 20});
    driver->up({20, 20});
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(InputTest, DisablingAPressedItemShowsItsNormalImage) {
    driver->down({200, 200});
    ASSERT_TRUE(button->isSelected());
    // The finger is still down. Disabling drops the pressed state at once, and the later lift
    // finds nothing to press.
    button->setEnabled(false);
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(button->normalImage()->isVisible());
    EXPECT_FALSE(button->selectedImage()->isVisible());
    driver->up({200, 200});
    EXPECT_EQ(presses, 0);
}

// A drag layer: a touch inside its 100 x 100 box at (0, 0) picks something up.
class DragLog : public TouchLog {
  public:
    // In this mode the layer follows one finger at a time. Whether a second finger is ignored or
    // takes over depends on holdsTouch().
    DragLog() { setSingleTouch(true); }
    bool onTouchBegan(const Touch& t) override {
        TouchLog::onTouchBegan(t);
        events.back() += " " + std::to_string(t.id);
        picked_ = t.location.x < 100 && t.location.y < 100;
        // Claims the touch even when nothing was picked up, so claiming and holding are separate
        // answers.
        return true;
    }
    void onTouchEnded(const Touch& t) override {
        events.push_back("ended " + std::to_string(t.id));
        endedAt = t.location;
    }
    // The flag is not cleared when a touch ends; the next begin sets it anew. A finger that lands
    // after the holder has lifted is still accepted, so the answer matters only while a touch is
    // under way.
    bool holdsTouch() const override { return picked_; }

    Vec2 endedAt;

  private:
    bool picked_ = false;
};

struct PalmCase {
    const char* name;
    Vec2 rest;                      // finger 1 lands here and stays
    Vec2 second;                    // then finger 2 taps here
    std::vector<std::string> drag;  // what the drag layer saw, in order
    int presses;
};
inline void PrintTo(const PalmCase& c, std::ostream* os) {
    *os << c.name;
}

class PalmTest : public InputTest, public ::testing::WithParamInterface<PalmCase> {};

// Finger 1 rests, finger 2 taps, then finger 1 lifts.
TEST_P(PalmTest, ARestingFingerBlocksOnlyWhatItHolds) {
    const PalmCase& c = GetParam();
    // Takes out the fixture's layer, so the drag layer is the only one left to receive touches,
    // and gives that layer the menu.
    layer->removeFromParent();
    menu->removeFromParent();
    auto drag = make<DragLog>();
    scene->addChild(drag);
    drag->addChild(menu, 80);
    driver->down(c.rest, 1);
    driver->tap(c.second, 2);
    driver->up(c.rest, 1);
    EXPECT_EQ(drag->events, c.drag);
    EXPECT_EQ(presses, c.presses);
    EXPECT_FALSE(button->isSelected());
}

// Points below 100 pick something up, (200, 200) is on the button, and 400 or 500 is on neither.
// If finger 1 holds nothing, finger 2 takes over the layer and the lift of finger 1 is not
// reported, so there is no "ended 1". If finger 1 holds something, finger 2 never reaches the
// layer, yet it can still press a button.
INSTANTIATE_TEST_SUITE_P(
    Cases, PalmTest,
    ::testing::Values(
        PalmCase{"on nothing, second picks up",
                 {500, 500},
                 {50, 50},
                 {"began 1", "began 2", "ended 2"},
                 0},
        PalmCase{"on nothing, second on nothing",
                 {500, 500},
                 {400, 400},
                 {"began 1", "began 2", "ended 2"},
                 0},
        PalmCase{
            "on nothing, second on a button", {500, 500}, {200, 200}, {"began 1", "ended 1"}, 1},
        PalmCase{
            "holding, second would pick up too", {50, 50}, {60, 60}, {"began 1", "ended 1"}, 0},
        PalmCase{"holding, second on a button", {50, 50}, {200, 200}, {"began 1", "ended 1"}, 1},
        PalmCase{
            "on a button, second on another", {200, 200}, {50, 50}, {"began 2", "ended 2"}, 1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(InputTest, TwoFingersOnTwoButtonsPressEachTheirOwn) {
    int other = 0;
    auto second = makeButton(&other);
    second->setPosition(400, 200);
    menu->addItem(second);
    driver->down({200, 200}, 1);
    driver->down({400, 200}, 2);
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(second->isSelected());
    driver->up({400, 200}, 2);
    EXPECT_EQ(other, 1);
    // Each press is tied to its own finger, so lifting finger 2 leaves the first button pressed.
    EXPECT_TRUE(button->isSelected());
    driver->up({200, 200}, 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(InputTest, AFirmFingerThatLiftsFreesTheDragLayerForTheNext) {
    layer->removeFromParent();
    auto drag = make<DragLog>();
    scene->addChild(drag);
    driver->down({50, 50}, 1);
    driver->up({50, 50}, 1);
    driver->down({60, 60}, 2);
    // Finger 2 is holding, so finger 3 is refused and its lift goes unreported too.
    driver->down({70, 70}, 3);
    driver->up({60, 60}, 2);
    driver->up({70, 70}, 3);
    EXPECT_EQ(drag->events, (std::vector<std::string>{"began 1", "ended 1", "began 2", "ended 2"}));
}

// A host that lost a finger's end sends its next begin: the old touch ends first where it was last
// seen, so what it held is let go; a button it pressed is let go unpressed.
TEST_F(InputTest, AFingerThatBeginsAgainEndsItsLostTouchFirst) {
    layer->removeFromParent();
    menu->removeFromParent();
    auto drag = make<DragLog>();
    scene->addChild(drag);
    drag->addChild(menu, 80);
    driver->down({50, 50}, 1);
    driver->move({70, 40}, 1);
    // The same finger lands again without having lifted. The old touch is ended at (70, 40), its
    // last known place, before the new one begins.
    driver->down({400, 400}, 1);
    EXPECT_EQ(drag->events, (std::vector<std::string>{"began 1", "moved", "ended 1", "began 1"}));
    expectNear(drag->endedAt, {70, 40});
    driver->up({400, 400}, 1);
    EXPECT_EQ(drag->events.back(), "ended 1");

    driver->down({200, 200}, 1);
    ASSERT_TRUE(button->isSelected());
    // Again no lift in between: the button is let go without a press, and the new touch goes to
    // the drag layer.
    driver->down({50, 50}, 1);
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(presses, 0);
    driver->up({50, 50}, 1);
    EXPECT_EQ(drag->events.back(), "ended 1");
}

TEST_F(InputTest, BackKeyGoesOnlyToLayersThatEnabledIt) {
    // The back key is off by default, so the first press leaves no event.
    driver->back();
    EXPECT_TRUE(layer->events.empty());
    layer->setBackKeyEnabled(true);
    driver->back();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"back"}));
}

// Replacing the scene from a handler: the change waits for the end of the frame, and the old
// layer, kept alive through its own handler, leaves cleanly.
class Replacer : public Layer {
  public:
    Replacer() { setTouchEnabled(true); }
    bool onTouchBegan(const Touch&) override {
        director().replaceScene(Scene::create());
        // Read after the request to replace the scene, to show that the layer is still running
        // until the frame ends.
        stillRunningInHandler = isRunning();
        return true;
    }
    bool stillRunningInHandler = false;
};

TEST_F(InputTest, ReplacingTheSceneFromATouchHandler) {
    auto r = make<Replacer>();
    scene->addChild(r);
    Scene* before = director().runningScene();
    // The driver runs a frame for this touch, so the replacement has already happened when the
    // call returns.
    driver->down({10, 10});
    EXPECT_TRUE(r->stillRunningInHandler);
    EXPECT_NE(director().runningScene(), before);
    EXPECT_FALSE(r->isRunning());
    driver->up({10, 10});  // the old layer no longer receives it
}

TEST_F(InputTest, ReplacingTheSceneFromAButtonHandler) {
    Scene* before = director().runningScene();
    // The handler runs while the menu is still dealing with the lift, and replaces the scene that
    // holds this menu.
    button->setHandler([](Node*) { director().replaceScene(Scene::create()); });
    driver->tap({200, 200});
    EXPECT_NE(director().runningScene(), before);
    EXPECT_FALSE(menu->isRunning());
}

TEST_F(InputTest, AReplacedSceneThatIsStillHeldRunsNothing) {
    // The fixture keeps the old scene and the test its layer: neither may tick once replaced.
    int ticks = 0;
    scene->runAction(MoveBy::create(1.0, {60, 0}));
    scene->schedule(
        "tick", [&](float) { ++ticks; }, 0);
    layer->runAction(MoveBy::create(1.0, {60, 0}));
    layer->scheduleUpdate();
    // Only a request at this point. The next frame still steps the old scene before the change, so
    // the tick count is taken after that frame, and the scene ends up moved by one frame's worth,
    // 1 point.
    director().replaceScene(Scene::create());
    driver->frames(1);
    const int ticksAtChange = ticks;
    driver->frames(5);
    EXPECT_EQ(ticks, ticksAtChange);
    // Being held by a reference is not enough to keep running: leaving the stage drops the actions
    // and schedules of the scene and its layer.
    EXPECT_EQ(director().actions().total(), 0u);
    EXPECT_FALSE(director().scheduler().hasSchedules(scene.get()));
    EXPECT_FALSE(director().scheduler().hasSchedules(layer.get()));
    expectNear(scene->position(), {1, 0});
}

TEST_F(InputTest, LastReplacementOfAFrameWins) {
    auto first = Scene::create();
    auto second = Scene::create();
    director().replaceScene(first);
    // Replaces the pending request, so the first scene is never shown.
    director().replaceScene(second);
    driver->frames(1);
    EXPECT_EQ(director().runningScene(), second.get());
}

TEST_F(InputTest, BackgroundStopsTheFrameAndForegroundResumesIt) {
    auto n = addNode();
    int ticks = 0;
    n->schedule(
        "t", [&](float) { ++ticks; }, 0);
    driver->frames(1);
    driver->pause();
    driver->frames(5);
    EXPECT_EQ(ticks, 1);
    driver->resume();
    // Resuming runs a frame by itself: the count goes from 1 to 2 with no further call for frames.
    // The five frames asked for while paused are not made up.
    EXPECT_EQ(ticks, 2);
}

// A phone delivers touches on its UI thread while the render thread runs frames: nothing queued
// from two other threads is lost or delivered out of its thread's order.
TEST_F(InputTest, InputQueuedFromTwoThreadsWhileFramesRunArrivesWhole) {
    layer->setBackKeyEnabled(true);
    // A constant expression, so the thread functions can read it without capturing it.
    constexpr int kRounds = 400;
    std::thread fingers([] {
        for (int i = 0; i < kRounds; ++i) {
            director().queueTouch(TouchPhase::Began, 1, {10, 10});
            director().queueTouch(TouchPhase::Moved, 1, {20, 20});
            director().queueTouch(TouchPhase::Ended, 1, {20, 20});
        }
    });
    std::thread keys([] {
        for (int i = 0; i < kRounds; ++i)
            director().queueBackKey();
    });
    for (int i = 0; i < 200; ++i)
        driver->frames(1);
    fingers.join();
    keys.join();
    // Whatever was queued after the last of the 200 frames is still waiting. Once both threads are
    // joined, one more frame delivers it.
    driver->frames(1);

    // The two threads interleave freely, so only the order within each is fixed. Touches are
    // separated from back keys before their order is checked.
    std::vector<std::string> touches;
    int backs = 0;
    for (const std::string& e : layer->events)
        e == "back" ? void(++backs) : touches.push_back(e);
    EXPECT_EQ(backs, kRounds);
    // Fatal on failure, because the loop below takes events three at a time and would read past
    // the end of a shorter list.
    ASSERT_EQ(touches.size(), size_t(3 * kRounds));
    for (size_t i = 0; i < touches.size(); i += 3)
        ASSERT_EQ((std::vector<std::string>(touches.begin() + i, touches.begin() + i + 3)),
                  (std::vector<std::string>{"began", "moved", "ended"}))
            << "round " << i / 3;
}

}  // namespace
}  // namespace engine::testing
