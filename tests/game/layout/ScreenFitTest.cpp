// Phones and tablets: on every window shape the game is shown on, what a child must see or touch
// lies inside the window and clear of every button, and every button is big enough for a small
// finger. Read from the snapshot's tree, scene by scene, in the moments a player meets.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/TreeDump.h"
#include "game/app/StageTable.h"
#include "game/stageframe/FruitResult.h"
#include "host/common/GameSession.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TreePaths.h"

namespace game::testing {
namespace {

using nlohmann::json;

// Things that travel through the window by design, entering or leaving at an edge: falling fruit
// and bombs, the swings, the clouds, the bees that fly about their hives.
bool travels(const std::string& name) {
    static const char* kTravellers[] = {"m_pFruit", "m_pBomb1",  "m_pBomb2",  "m_pTapIt",
                                        "m_pSwing", "m_pMonkey", "m_pCloud1", "m_pCloud2"};
    for (const char* t : kTravellers)
        if (name == t)
            return true;
    return name.starts_with("m_pBee") || name.starts_with("m_pHiveBeeArray");
}

// The bear's second honey patch and its drop sit at a point of the background that is itself
// outside a 9:20 window (kx 0.338 of a 1536-wide picture, where such a window shows 0.3 either
// side); no size of their art brings them in. Checked on the windows where the point is inside.
bool outsideByItsPlace(const std::string& name, engine::Size window) {
    return (name == "m_pHoney2" || name == "m_pHoneyDrip") && window.width / window.height < 0.5f;
}

struct Box {
    std::string name;
    engine::Rect rect;
    bool button = false;
    int modal = -1;    // which open panel the node belongs to; -1: the scene under the panels
    std::string path;  // names from the root, to tell a button's own panel from another's
};

engine::Rect rectOf(const json& n) {
    const json& b = n["box"];
    return {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
}

// Every named, shown node with a box, minus the full-screen pictures (backgrounds, the patients'
// bodies, the shade): drawn for the design canvas and centred on the window, they are cut at the
// sides on a phone by design; what matters on them is placed by the parts checked here.
bool fullScreen(const json& n, const engine::Rect& r, engine::Size window) {
    const bool canvas = n["size"].is_array() && n["size"][0].get<float>() >= 1536;
    const bool centred = std::abs(r.midX() - window.width / 2) < 1 &&
                         std::abs(r.midY() - window.height / 2) < 1 &&
                         r.size.height >= 0.85f * window.height;
    return canvas || centred;
}

void collect(const json& n, const std::string& path, int modal, int& panels,
             std::vector<Box>& out) {
    if (!n.value("visible", true) || n.value("opacity", 255) == 0)
        return;
    const std::string name = n.value("name", "");
    const std::string type = n.value("type", "");
    if (type == "FruitResult" || name == "m_pWelcome")
        modal = panels++;
    const std::string here = path + "/" + name;
    const engine::Rect r = rectOf(n);
    if (!name.empty() && !fullScreen(n, r, engine::director().windowSize()) && !travels(name) &&
        r.size.width > 0 && r.size.height > 0)
        out.push_back({name, r, n.contains("enabled") && n["enabled"].get<bool>(), modal, here});
    for (const json& c : n["children"])
        collect(c, here, modal, panels, out);
}

std::vector<Box> boxesOf(const json& tree) {
    std::vector<Box> out;
    int panels = 0;
    collect(tree, "", -1, panels, out);
    return out;
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    // Boxes that only touch along an edge are apart.
    const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0.5f && h > 0.5f;
}

struct Window {
    engine::Size size;  // as the host is given it
    const char* name;
};
void PrintTo(const Window& w, std::ostream* os) {
    *os << w.name;
}

class ScreenFitTest : public GameTest {
  protected:
    using Moment = std::function<void(const std::string& label, const std::vector<Box>&)>;

    std::vector<Box> now() { return boxesOf(engine::dumpTree(*engine::director().runningScene())); }

    // Boots at the window and walks the title, the map and every stage the game has: a treatment
    // stage's welcome panel, play, the unfolded menu bar, and the result panel in each mode.
    void walk(engine::Size window, const Moment& seen,
              std::vector<host::SettingOverride> stored = {}) {
        boot(std::move(stored), tree::kResourceRoot, window);
        ASSERT_TRUE(runUntilScene("MainScene"));
        driver->seconds(1.5);
        seen("title", now());
        tapNode("m_pStartItem");
        ASSERT_TRUE(runUntilScene("MapScene"));
        driver->seconds(0.5);
        seen("map", now());
        for (int stage = 1; stage <= 5; ++stage) {
            if (!stageRow(stage))
                continue;
            const std::string at = "stage " + std::to_string(stage);
            m_nStageId = stage;
            ASSERT_TRUE(openStage(stage));
            driver->seconds(0.5);
            if (find("m_pWelcomeClose")) {
                seen(at + " welcome", now());
                tapNode("m_pWelcomeClose");
                driver->seconds(0.5);
            }
            seen(at, now());
            tapNode("m_pSpreadItem");
            driver->seconds(0.3);
            seen(at + " bar unfolded", now());
            for (int mode = 0; mode <= 4; ++mode) {
                auto panel = FruitResult::create();
                stageLayer()->addChild(panel, 101);
                panel->ResultShow(mode, 1.0f, stage);
                seen(at + " panel " + std::to_string(mode), now());
                stageLayer()->removeChild(panel.get());
            }
        }
    }
};

class ScreenFitByWindow : public ScreenFitTest, public ::testing::WithParamInterface<Window> {};

// Every box in the window and clear of the buttons it is not part of, at each moment of a walk.
void checkFit(const std::string& at, const std::vector<Box>& boxes) {
    const engine::Size w = engine::director().windowSize();
    // The unfolded bar lies over the scene until the next touch folds it; the scene under
    // an open panel is out of play.
    const bool sceneInPlay =
        !at.ends_with("unfolded") &&
        std::none_of(boxes.begin(), boxes.end(), [](const Box& b) { return b.modal >= 0; });
    for (const Box& b : boxes) {
        const bool inside = b.rect.minX() >= -0.5f && b.rect.minY() >= -0.5f &&
                            b.rect.maxX() <= w.width + 0.5f && b.rect.maxY() <= w.height + 0.5f;
        EXPECT_TRUE(inside || outsideByItsPlace(b.name, w))
            << at << ": " << b.name << " reaches out of the window, box " << b.rect.minX() << ","
            << b.rect.minY() << " to " << b.rect.maxX() << "," << b.rect.maxY();
        for (const Box& button : boxes) {
            // Under an open panel the scene is out of play; a panel holds its own buttons.
            if (!button.button || &button == &b || button.modal != b.modal ||
                (b.modal < 0 && !sceneInPlay && !b.button) ||
                button.path.starts_with(b.path + "/") || b.path.starts_with(button.path + "/"))
                continue;
            EXPECT_FALSE(overlaps(b.rect, button.rect))
                << at << ": " << b.name << " lies under the button " << button.name;
        }
    }
}

TEST_P(ScreenFitByWindow, WhatMattersIsInTheWindowAndClearOfTheButtons) {
    walk(GetParam().size, checkFit);
}

// The shelf turned over to the right edge, its tools and markers with it.
TEST_P(ScreenFitByWindow, TheShelfOnTheRightFitsToo) {
    walk(GetParam().size, checkFit, {{"ShelfRight", true}});
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFitByWindow,
                         ::testing::Values(Window{{1080, 2400}, "phone1080x2400"},
                                           Window{{720, 1600}, "phone720x1600"},
                                           Window{{768, 1024}, "tablet768x1024"},
                                           Window{{1536, 2048}, "tablet1536x2048"},
                                           Window{{2048, 1536}, "landscape2048x1536"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenFitTest, ALandscapeWindowShowsThePortraitGameAtItsHeight) {
    boot({}, tree::kResourceRoot, {2048, 1536});
    ASSERT_TRUE(runUntilScene("MainScene"));
    EXPECT_EQ(engine::director().windowSize(), (engine::Size{1152, 1536}));
    EXPECT_EQ(host::portraitView({1080, 2400}), (engine::Size{1080, 2400}));
}

// 110 points is 7 mm at a phone's usual density; the art may grow a button's box for that, but
// not past twice what a tablet shows.
TEST_F(ScreenFitTest, EveryButtonFitsAFingerOnAPhoneAndStaysModestOnATablet) {
    std::map<std::string, engine::Size> phone, tablet;
    auto record = [](std::map<std::string, engine::Size>& into) {
        return [&into](const std::string& at, const std::vector<Box>& boxes) {
            for (const Box& b : boxes)
                if (b.button)
                    into[at + ": " + b.name] = b.rect.size;
        };
    };
    walk({1080, 2400}, record(phone));
    TearDown();
    SetUp();
    walk({1536, 2048}, record(tablet));
    ASSERT_FALSE(phone.empty());
    for (const auto& [key, size] : phone) {
        EXPECT_GE(std::min(size.width, size.height), 110.f) << key;
        ASSERT_TRUE(tablet.count(key)) << key;
        EXPECT_LE(size.width, 2 * tablet[key].width) << key;
        EXPECT_LE(size.height, 2 * tablet[key].height) << key;
    }
}

}  // namespace
}  // namespace game::testing
