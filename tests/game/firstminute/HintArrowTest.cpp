// The hint arrow for every tool of every treatment stage lies wholly inside the window at every
// shape, and blinks without ever fading away or going flat.
#include "tests/game/firstminute/TreatmentStages.h"

namespace game::testing {
namespace {

using engine::Rect;

class HintArrowTest : public TreatmentStageTest {};

TEST_F(HintArrowTest, EveryToolsArrowIsWhollyInsideTheWindowAtEveryShape) {
    for (const TreatmentStage& stage : treatmentStages()) {
        for (engine::Size shape : windowShapes()) {
            SCOPED_TRACE(std::string(stage.name) + " at " + shapeName(shape));
            ASSERT_NO_FATAL_FAILURE(open(stage, shape));
            engine::Sprite* arrow = treatment()->m_pArrow;
            for (int n = 0; n < tools(); ++n) {
                const engine::Vec2 at = centreOf(tool(n));
                driver->down(at);
                ASSERT_TRUE(arrow->isVisible()) << tool(n)->name();
                // At full size: the blink only ever makes it smaller.
                const float u = float(window().width / 1536.0);
                const float sx = arrow->scaleX(), sy = arrow->scaleY();
                arrow->setScale(u);
                const Rect box = arrow->worldBoundingBox();
                arrow->setScaleX(sx);
                arrow->setScaleY(sy);
                EXPECT_GE(box.minX(), -0.5f) << tool(n)->name();
                EXPECT_LE(box.maxX(), window().width + 0.5f) << tool(n)->name();
                EXPECT_GE(box.minY(), -0.5f) << tool(n)->name();
                EXPECT_LE(box.maxY(), window().height + 0.5f) << tool(n)->name();
                driver->up(at);
            }
            TearDown();
            SetUp();
        }
    }
}

TEST_F(HintArrowTest, AtItsFaintestTheArrowIsHalfOpaqueAndFullSize) {
    ASSERT_NO_FATAL_FAILURE(open(treatmentStages()[0], {768, 1024}));
    engine::Sprite* arrow = treatment()->m_pArrow;
    driver->down(centreOf(tool(0)));
    const float u = 0.5f;
    int faintest = 255;
    float flattest = u;
    for (int frame = 0; frame < 240; ++frame) {
        driver->frames(1);
        faintest = std::min(faintest, int(arrow->opacity()));
        flattest = std::min(flattest, arrow->scaleY());
        if (arrow->opacity() <= 129) {
            EXPECT_NEAR(arrow->scaleY(), u, 0.02) << "frame " << frame;
            EXPECT_NEAR(arrow->scaleX(), u, 1e-4);
        }
    }
    EXPECT_GE(faintest, 127);
    EXPECT_LE(faintest, 140) << "it still blinks";
    EXPECT_GT(flattest, 0.7f * u);
    EXPECT_LT(flattest, 0.8f * u) << "it still breathes";
    driver->up(centreOf(tool(0)));
}

}  // namespace
}  // namespace game::testing
