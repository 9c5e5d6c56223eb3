// Where the desktop window opens, from the displays' numbers as SDL gives them.
#include <gtest/gtest.h>

#include "host/desktop/WindowPlace.h"

namespace {

using engine::Rect;
using engine::Vec2;

// A laptop's 1440x900 screen and, to its right, a 1080x1920 screen turned upright.
const std::vector<Rect> kTwo = {{0, 0, 1440, 900}, {1440, 0, 1080, 1920}};

TEST(WindowPlace, TheDisplayIsTheOneUnderThePointerElseTheFirst) {
    struct Case {
        std::optional<Vec2> pointer;
        int display;
    };
    const Case cases[] = {{Vec2(700, 450), 0}, {Vec2(2000, 1500), 1}, {Vec2(1440, 10), 1},
                          {Vec2(1439, 10), 0}, {Vec2(700, 1500), 0},  {std::nullopt, 0},
                          {Vec2(-5, -5), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(host::displayUnder(kTwo, c.pointer), c.display)
            << (c.pointer ? c.pointer->x : -1) << ", " << (c.pointer ? c.pointer->y : -1);
    EXPECT_EQ(host::displayUnder({}, Vec2(10, 10)), 0);
}

TEST(WindowPlace, TheWindowFitsItsDisplaysUsableAreaAndIsCentredInIt) {
    struct Case {
        const char* name;
        Rect usable;
        float width, height;
        int x, y;
        bool fitted;
    };
    const Case cases[] = {
        // Panels take 40 at the top of the laptop: the largest 3:4 inside 860.
        {"short laptop", {0, 40, 1440, 860}, 645, 860, 397, 40, true},
        // The upright screen holds the game's size: it keeps it, centred in that screen.
        {"second display", {1440, 0, 1080, 1880}, 768, 1024, 1596, 428, false},
        // Narrower than the game: the width decides.
        {"narrow", {100, 0, 600, 1200}, 600, 800, 100, 200, true},
        {"no area", {0, 0, 0, 0}, 768, 1024, 0, 0, false},
    };
    for (const Case& c : cases) {
        const host::WindowPlace p = host::placeOn({768, 1024}, 1, c.usable);
        EXPECT_EQ(p.display, 1) << c.name;
        EXPECT_EQ(p.size.width, c.width) << c.name;
        EXPECT_EQ(p.size.height, c.height) << c.name;
        EXPECT_EQ(p.x, c.x) << c.name;
        EXPECT_EQ(p.y, c.y) << c.name;
        EXPECT_EQ(p.fitted, c.fitted) << c.name;
    }
}

}  // namespace
