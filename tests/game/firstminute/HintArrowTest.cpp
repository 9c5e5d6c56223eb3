// The hint arrow for every tool of every treatment stage lies wholly inside the window at every
// shape with the shelf on either side, leans the other way with the shelf on the right while
// pointing at the same ailment, and blinks without ever fading away or going flat.
#include "tests/game/firstminute/TreatmentStages.h"

namespace game::testing {
namespace {

using engine::Rect;
using engine::Vec2;

// The arrow's picture points left: its tip is the middle of its left end, 8 of its 200 across.
Vec2 tipOf(const engine::Sprite* arrow) {
    const engine::Size c = arrow->contentSize();
    return arrow->nodeToWorldTransform().apply({c.width * 8 / 200, c.height / 2});
}

// What the arrow shows while tool n is held, at its full size (the blink only makes it smaller).
struct ArrowSeen {
    Rect box;
    Vec2 tip;
    float rotation;
    bool turnedOver;
};

class HintArrowTest : public TreatmentStageTest {
  protected:
    ArrowSeen holdTool(int n) {
        engine::Sprite* arrow = treatment()->m_pArrow;
        const Vec2 at = centreOf(tool(n));
        driver->down(at);
        EXPECT_TRUE(arrow->isVisible()) << tool(n)->name();
        const float u = float(window().width / 1536.0);
        const float sx = arrow->scaleX(), sy = arrow->scaleY();
        arrow->setScaleX(sx < 0 ? -u : u);
        arrow->setScaleY(u);
        const ArrowSeen seen{arrow->worldBoundingBox(), tipOf(arrow), arrow->rotation(), sx < 0};
        arrow->setScaleX(sx);
        arrow->setScaleY(sy);
        driver->up(at);
        return seen;
    }
};

class HintArrowEveryShape : public HintArrowTest,
                            public ::testing::WithParamInterface<ShapeAndSide> {};

TEST_P(HintArrowEveryShape, EveryToolsArrowIsWhollyInsideTheWindowAndLeansFromTheShelfsSide) {
    const ShapeAndSide c = GetParam();
    for (const TreatmentStage& stage : treatmentStages()) {
        SCOPED_TRACE(stage.name);
        ASSERT_NO_FATAL_FAILURE(open(stage, c.shape, true, c.stored()));
        for (int n = 0; n < tools(); ++n) {
            const ArrowSeen a = holdTool(n);
            const std::string name = tool(n)->name();
            EXPECT_GE(a.box.minX(), -0.5f) << name;
            EXPECT_LE(a.box.maxX(), window().width + 0.5f) << name;
            EXPECT_GE(a.box.minY(), -0.5f) << name;
            EXPECT_LE(a.box.maxY(), window().height + 0.5f) << name;
            EXPECT_EQ(a.turnedOver, c.shelfRight) << name;
            // The stages lean it by -45 degrees, the girl's scissors by 135; turned over, the
            // other way.
            const float lean = name == "m_pScissors" && stage.number == 3 ? 135.f : -45.f;
            EXPECT_EQ(a.rotation, c.shelfRight ? -lean : lean) << name;
        }
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(ShapesAndSides, HintArrowEveryShape,
                         ::testing::ValuesIn(shapesAndSides()));

// Turned over, the arrow still points at the ailment: its tip is where the left-hand shelf's
// arrow has it, at the 3:4 shapes where neither has to move in from the edge.
TEST_F(HintArrowTest, TurnedOverItsTipStaysOnTheAilment) {
    for (engine::Size shape : {engine::Size{768, 1024}, engine::Size{1536, 2048}}) {
        for (const TreatmentStage& stage : treatmentStages()) {
            SCOPED_TRACE(std::string(stage.name) + " at " + shapeName(shape));
            std::vector<ArrowSeen> left;
            // Said outright: the folder of a test outlives its boots, and keeps what they stored.
            ASSERT_NO_FATAL_FAILURE(open(stage, shape, true, {{"ShelfRight", false}}));
            for (int n = 0; n < tools(); ++n)
                left.push_back(holdTool(n));
            TearDown();
            SetUp();
            ASSERT_NO_FATAL_FAILURE(open(stage, shape, true, {{"ShelfRight", true}}));
            for (int n = 0; n < tools(); ++n) {
                const ArrowSeen right = holdTool(n);
                const std::string name = tool(n)->name();
                EXPECT_NEAR(right.tip.x, left[size_t(n)].tip.x, 0.5) << name;
                EXPECT_NEAR(right.tip.y, left[size_t(n)].tip.y, 0.5) << name;
                // The mirror image about the tip's upright.
                EXPECT_NEAR(right.box.midX() - right.tip.x,
                            left[size_t(n)].tip.x - left[size_t(n)].box.midX(), 0.5)
                    << name;
            }
            TearDown();
            SetUp();
        }
    }
}

TEST_F(HintArrowTest, AtItsFaintestTheArrowIsHalfOpaqueAndFullSizeOnEitherSide) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "shelf right" : "shelf left");
        ASSERT_NO_FATAL_FAILURE(open(treatmentStages()[0], {768, 1024}, true,
                                     ShapeAndSide{{768, 1024}, right}.stored()));
        engine::Sprite* arrow = treatment()->m_pArrow;
        driver->down(centreOf(tool(0)));
        const float u = 0.5f, across = right ? -u : u;
        int faintest = 255;
        float flattest = u;
        for (int frame = 0; frame < 240; ++frame) {
            driver->frames(1);
            faintest = std::min(faintest, int(arrow->opacity()));
            flattest = std::min(flattest, arrow->scaleY());
            EXPECT_NEAR(arrow->scaleX(), across, 1e-4) << "frame " << frame;
            if (arrow->opacity() <= 129) {
                EXPECT_NEAR(arrow->scaleY(), u, 0.02) << "frame " << frame;
            }
        }
        EXPECT_GE(faintest, 127);
        EXPECT_LE(faintest, 140) << "it still blinks";
        EXPECT_GT(flattest, 0.7f * u);
        EXPECT_LT(flattest, 0.8f * u) << "it still breathes";
        driver->up(centreOf(tool(0)));
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace game::testing
