// The shelf on the right: each treatment stage's shelf, tools and markers turned over about the
// window's middle, the tools picked up where they are drawn, and the flying star landing on its
// marker; the patient stays where it is.
#include <algorithm>

#include "game/app/StageTable.h"
#include "game/treatment/TreatmentScene.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TreePaths.h"

namespace game::testing {
namespace {

// One treatment stage on one window size; each test below runs once for every such pair.
struct ShelfCase {
    int stage;
    engine::Size window;
};

void PrintTo(const ShelfCase& c, std::ostream* os) {
    *os << "stage " << c.stage << " at " << c.window.width << "x" << c.window.height;
}

class ShelfRightTest : public GameTest, public ::testing::WithParamInterface<ShelfCase> {
  protected:
    // Boxes in world coordinates, copied by value, so the layout of the first game can still be
    // compared after its scene is gone.
    struct Seen {
        engine::Rect shelf;
        std::vector<engine::Rect> tools, marks;
        engine::Rect background;
    };

    // Opens the case's stage and taps its welcome panel shut, with half a second on either side,
    // so that what is measured is the stage in play.
    TreatmentScene* openTreatment(std::vector<host::SettingOverride> stored) {
        boot(std::move(stored), tree::kResourceRoot, GetParam().window);
        EXPECT_TRUE(runUntilScene("MainScene"));
        m_nStageId = GetParam().stage;
        EXPECT_TRUE(openStage(GetParam().stage));
        driver->seconds(0.5);
        tapNode("m_pWelcomeClose");
        driver->seconds(0.5);
        return layer<TreatmentScene>();
    }

    static Seen look(TreatmentScene* t) {
        Seen s{t->m_pShelf->worldBoundingBox(), {}, {}, t->m_pBackground->worldBoundingBox()};
        for (const auto& tool : t->m_pToolArray)
            s.tools.push_back(tool->worldBoundingBox());
        // Markers are numbered from 1 up to and including tasks(), so marks[0] holds marker 1.
        for (int k = 1; k <= t->tasks(); ++k)
            s.marks.push_back(t->starMark(k)->worldBoundingBox());
        return s;
    }
};

// Turning over about the middle maps x to W - x, which swaps the edges: on a window 768 wide, a
// box from 0 to 200 must come to 568 to 768. Heights do not change, and half a pixel is allowed
// for rounding.
void expectMirrored(const engine::Rect& left, const engine::Rect& right, float W,
                    const std::string& what) {
    EXPECT_NEAR(right.minX(), W - left.maxX(), 0.5) << what;
    EXPECT_NEAR(right.maxX(), W - left.minX(), 0.5) << what;
    EXPECT_NEAR(right.minY(), left.minY(), 0.5) << what;
    EXPECT_NEAR(right.maxY(), left.maxY(), 0.5) << what;
}

TEST_P(ShelfRightTest, TheShelfToolsAndMarkersTurnOverAndThePatientStays) {
    const float W = GetParam().window.width;
    TreatmentScene* t = openTreatment({});
    ASSERT_NE(t, nullptr);
    const Seen left = look(t);
    // The scene behind t ends here, so t must not be used until the second game sets it again.
    // Only the ShelfRight setting differs between the two games.
    TearDown();
    SetUp();
    t = openTreatment({{"ShelfRight", true}});
    ASSERT_NE(t, nullptr);
    const Seen right = look(t);
    // Compared exactly, without a tolerance: the picture behind the patient must not move at all.
    EXPECT_EQ(right.background, left.background);
    if (t->desc().shelf.hangs) {
        // The bear's shelf hangs at the top, where the menu bar stays: it hangs from under the
        // bar, smaller by as much, against the right edge.
        const float barBottom = std::min(t->m_pSpreadItem->worldBoundingBox().minY(),
                                         t->m_pMapItem->worldBoundingBox().minY());
        // A hanging shelf is shrunk as well as moved, so it is held to the right edge and below
        // the lower of the two bar buttons instead of to an exact mirror image.
        EXPECT_NEAR(right.shelf.maxX(), W, 0.5);
        EXPECT_LE(right.shelf.maxY(), barBottom);
        // The shelf's lower edge must shrink in the same proportion as its height: with k at 0.75,
        // a lower edge at 600 has to come down to 450.
        const float k = right.shelf.size.height / left.shelf.size.height;
        EXPECT_NEAR(right.shelf.minY(), left.shelf.minY() * k, 1);
        // With two opposite corners inside the shelf, the whole upright box is inside.
        for (const engine::Rect& r : right.tools)
            EXPECT_TRUE(right.shelf.contains({r.minX(), r.minY()}) &&
                        right.shelf.contains({r.maxX(), r.maxY()}));
        // The mirror checks below would fail for a shelf of another size.
        return;
    }
    expectMirrored(left.shelf, right.shelf, W, "shelf");
    // Both games opened the same stage, so tools and markers pair up by index.
    for (size_t n = 0; n < left.tools.size(); ++n)
        expectMirrored(left.tools[n], right.tools[n], W, "tool " + std::to_string(n));
    for (size_t k = 0; k < left.marks.size(); ++k)
        expectMirrored(left.marks[k], right.marks[k], W, "marker " + std::to_string(k + 1));
}

TEST_P(ShelfRightTest, EachToolIsPickedUpWhereItIsDrawnAndTheStarFliesToItsMarker) {
    TreatmentScene* t = openTreatment({{"ShelfRight", true}});
    ASSERT_NE(t, nullptr);
    for (int n = 0; n < int(t->m_pToolArray.size()); ++n) {
        // The touch area must have moved with the picture. On a window 1080 wide, a tool drawn at
        // x 900 has to answer there and no longer at 180.
        const engine::Vec2 at = centreOf(t->m_pToolArray[size_t(n)].get());
        EXPECT_TRUE(t->IsContantTools(n, at)) << "tool " << n;
        EXPECT_FALSE(t->IsContantTools(n, {GetParam().window.width - at.x, at.y}))
            << "tool " << n << " answers at its left-hand place";
    }
    for (int k = 1; k <= t->tasks(); ++k) {
        // The star's target is worked out apart from the marker's own box, so a target left on the
        // old side would show here.
        const engine::Vec2 star = t->GetStarPos(t->starMark(k));
        const engine::Vec2 mark = centreOf(t->starMark(k));
        EXPECT_NEAR(star.x, mark.x, 0.5) << "marker " << k;
        EXPECT_NEAR(star.y, mark.y, 0.5) << "marker " << k;
    }
    // A real touch on the first tool takes it up.
    driver->down(centreOf(t->m_pToolArray[0].get()));
    // Lets the touch be handled before the picked tool is read; index 0 is the first tool.
    driver->frames(1);
    EXPECT_EQ(t->m_nToolIndex, 0);
    driver->up(centreOf(t->m_pToolArray[0].get()));
}

// Three stages on four windows make 12 cases, stage by stage. ValuesIn names them by position from
// 0, so case 5 is stage 3 at 720 by 1600.
std::vector<ShelfCase> shelfCases() {
    std::vector<ShelfCase> out;
    for (int stage : {1, 3, 5})
        for (engine::Size w : {engine::Size{1080, 2400}, engine::Size{720, 1600},
                               engine::Size{768, 1024}, engine::Size{1536, 2048}})
            out.push_back({stage, w});
    return out;
}

INSTANTIATE_TEST_SUITE_P(StagesAndWindows, ShelfRightTest, ::testing::ValuesIn(shelfCases()));

}  // namespace
}  // namespace game::testing
