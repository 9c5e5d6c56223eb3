// The gate on the title: only two fingers held on the two top corners for three seconds, or the
// desktop's Ctrl+Shift+G as long, open the corner; the ring shows the hold.
#include "game/scenes/MainScene.h"
#include "tests/game/GameFixture.h"

namespace game::testing {
namespace {

using engine::Director;
using engine::Vec2;

// A finger as fractions of the window's width in from the side and down from the top.
struct Finger {
    bool right;
    double in, down;
};

// One hold and its expected outcome. The seconds are counted after the fingers are down and, where
// there is a lift, after the finger is back.
struct GateCase {
    const char* name;
    std::vector<Finger> fingers;
    double seconds;
    bool opens;
    int liftAfterFrames = -1;  // the first finger is lifted then, and put back the next frame
};

// The framework finds this by argument-dependent lookup, so it must stay in the namespace of
// GateCase for failures to show the case's name.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

// The TEST_F tests below share this fixture but carry no parameter, so GetParam must stay out of
// the helpers they call.
class GrownUpsGateTest : public GameTest, public ::testing::WithParamInterface<GateCase> {
  protected:
    MainScene* title() const { return layer<MainScene>(); }
    // Both fractions are of the width, even the one going down. On a 768 by 1024 window, 1.2 down
    // is 921.6 pixels, which leaves y at 102.4, near the bottom.
    Vec2 at(const Finger& f) const {
        const engine::Size w = engine::director().windowSize();
        const double x = f.right ? w.width - f.in * w.width : f.in * w.width;
        return {float(x), float(w.height - f.down * w.width)};
    }
};

constexpr Finger kLeft{false, 0.07, 0.07}, kRight{true, 0.07, 0.07};

TEST_P(GrownUpsGateTest, OnlyTheTwoCornerHoldOpensTheCorner) {
    const GateCase& c = GetParam();
    bootToTitle();
    driver->seconds(1.5);
    for (size_t i = 0; i < c.fingers.size(); ++i)
        driver->down(at(c.fingers[i]), int(i) + 1);
    // 120 frames are two seconds. If the time before the lift still counted, 2 and 2.9 seconds
    // would pass the limit and open the corner; that case expects it shut, so the hold must start
    // again from zero.
    if (c.liftAfterFrames >= 0) {
        driver->frames(c.liftAfterFrames);
        driver->up(at(c.fingers[0]), 1);
        driver->frames(1);
        driver->down(at(c.fingers[0]), 1);
    }
    driver->seconds(c.seconds);
    // Asked while the fingers are still down: the corner opens when the time is up, without
    // waiting for a release. The title's pointer and the node tree must agree.
    EXPECT_EQ(title()->m_pGrownUps != nullptr, c.opens);
    EXPECT_EQ(find("m_pGrownUps") != nullptr, c.opens);
    for (size_t i = 0; i < c.fingers.size(); ++i)
        driver->up(at(c.fingers[i]), int(i) + 1);
    driver->frames(2);
    EXPECT_EQ(sceneName(), "MainScene");
    // Whether or not the corner opened, no ring may be left after the release.
    EXPECT_EQ(find("m_pGateRing"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrownUpsGateTest,
    ::testing::Values(
        GateCase{"both corners 3 s", {kLeft, kRight}, 3.0, true},
        GateCase{"both corners 2.9 s", {kLeft, kRight}, 2.9, false},
        GateCase{"right finger first", {kRight, kLeft}, 3.0, true},
        GateCase{"one finger", {kLeft}, 10, false},
        GateCase{"two fingers in the middle", {{false, 0.5, 0.5}, {true, 0.3, 0.5}}, 10, false},
        GateCase{"both on one corner", {kLeft, {false, 0.09, 0.06}}, 10, false},
        GateCase{"three fingers", {kLeft, kRight, {false, 0.5, 0.5}}, 10, false},
        GateCase{"bottom corners", {{false, 0.07, 1.2}, {true, 0.07, 1.2}}, 10, false},
        GateCase{"a finger inside the edge margin", {{false, 0.02, 0.07}, kRight}, 10, false},
        GateCase{"a finger beyond the corner's reach", {{false, 0.1, 0.1}, kRight}, 10, false},
        GateCase{"lifted at 2 s, held 2.9 s more", {kLeft, kRight}, 2.9, false, 120},
        GateCase{"lifted at 2 s, held 3 s more", {kLeft, kRight}, 3.0, true, 120}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, and must differ within the
        // suite: "both corners 2.9 s" becomes "both_corners_2_9_s".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(GrownUpsGateTest, TheRingFillsWhileTheCornersAreHeld) {
    bootToTitle();
    driver->down(at(kLeft), 1);
    driver->down(at(kRight), 2);
    driver->seconds(1.5);
    engine::Node* ring = find("m_pGateRing");
    ASSERT_NE(ring, nullptr);
    // Lit dots are the visible children of the ring; halfway through the three seconds there must
    // be six.
    int lit = 0;
    for (const auto& dot : ring->children())
        lit += dot->isVisible();
    EXPECT_EQ(lit, 6);
    // One finger lifted is enough to take the ring away; the left one is still down.
    driver->up(at(kRight), 2);
    driver->frames(2);
    EXPECT_EQ(find("m_pGateRing"), nullptr);
}

TEST_F(GrownUpsGateTest, TheDesktopKeysHeldThreeSecondsOpenItAndNoLess) {
    bootToTitle();
    Director& d = engine::director();
    // A key set as held stays so until it is set back, so control remains down to the end of the
    // test.
    d.setKeyHeld(Director::kKeyControl, true);
    d.setKeyHeld('g', true);
    driver->seconds(5);
    EXPECT_EQ(title()->m_pGrownUps, nullptr) << "without shift";
    // The three seconds run from the moment all the keys are down. Had the five seconds without
    // shift counted, the corner would open at once.
    d.setKeyHeld(Director::kKeyShift, true);
    driver->seconds(2.9);
    EXPECT_EQ(title()->m_pGrownUps, nullptr);
    // A single frame without the letter restarts the hold: 2.9 seconds more are not enough, and
    // the last 0.1 completes the three.
    d.setKeyHeld('g', false);
    driver->frames(1);
    d.setKeyHeld('g', true);
    driver->seconds(2.9);
    EXPECT_EQ(title()->m_pGrownUps, nullptr) << "let go and pressed again";
    driver->seconds(0.1);
    EXPECT_NE(title()->m_pGrownUps, nullptr);
}

}  // namespace
}  // namespace game::testing
