// Targets for small fingers: at 1080x2400 (about 420 dpi) and 720x1600 (about 270 dpi) every
// button and every shelf tool is at least 48 dp on its shorter side, 126 and 81 px.
#include <algorithm>
#include <functional>

#include "engine/core/Menu.h"
#include "tests/game/firstminute/TreatmentStages.h"
#include "tests/support/TreePaths.h"

namespace game::testing {
namespace {

struct Shape {
    engine::Size window;
    float minSide;  // 48 dp in pixels
};
const Shape kShapes[] = {{{1080, 2400}, 126}, {{720, 1600}, 81}};

class TargetSizeTest : public TreatmentStageTest {
  protected:
    // Every visible, enabled button in the running scene, and its drawn box.
    void eachButton(const std::function<void(const engine::MenuItemImage&)>& f) {
        std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
            if (!n->isVisible())
                return;
            if (auto* item = dynamic_cast<engine::MenuItemImage*>(n); item && item->isEnabled())
                f(*item);
            for (const auto& c : n->children())
                walk(c.get());
        };
        walk(engine::director().runningScene());
    }
    void expectBig(const engine::Node& n, float minSide, const std::string& where) {
        const engine::Rect b = n.worldBoundingBox();
        EXPECT_GE(std::min(b.size.width, b.size.height), minSide - 0.5f)
            << where << ": " << n.name() << " is " << b.size.width << "x" << b.size.height;
    }
};

TEST_F(TargetSizeTest, EveryButtonAndShelfToolIsFortyEightDpAcross) {
    for (const Shape& shape : kShapes) {
        for (const TreatmentStage& stage : treatmentStages()) {
            const std::string where = std::string(stage.name) + " at " + shapeName(shape.window);
            ASSERT_NO_FATAL_FAILURE(open(stage, shape.window, /*play=*/false));
            driver->seconds(0.3);
            eachButton([&](const engine::MenuItemImage& b) { expectBig(b, shape.minSide, where); });
            tapNode("m_pWelcomeClose");
            tapNode("m_pSpreadItem");
            driver->seconds(1.0);
            eachButton([&](const engine::MenuItemImage& b) { expectBig(b, shape.minSide, where); });
            for (int n = 0; n < tools(); ++n)
                expectBig(*tool(n), shape.minSide, where);
            tapNode("m_pMapItem");
            driver->seconds(1.2);
            eachButton([&](const engine::MenuItemImage& b) { expectBig(b, shape.minSide, where); });
            TearDown();
            SetUp();
        }
        boot({}, tree::kResourceRoot, shape.window);
        ASSERT_TRUE(runUntilScene("MainScene"));
        driver->seconds(1.5);
        eachButton([&](const engine::MenuItemImage& b) {
            expectBig(b, shape.minSide, "title at " + shapeName(shape.window));
        });
        tapNode("m_pStartItem");
        ASSERT_TRUE(runUntilScene("MapScene", 120));
        driver->seconds(1.5);
        eachButton([&](const engine::MenuItemImage& b) {
            expectBig(b, shape.minSide, "map at " + shapeName(shape.window));
        });
        TearDown();
        SetUp();
    }
}

// The welcome card's cross is clear of the menu bar's buttons at every shape, and a tap on a
// visible menu button while the card is up does what that button does.
TEST_F(TargetSizeTest, TheWelcomeCrossIsClearOfTheMenuButtons) {
    for (const TreatmentStage& stage : treatmentStages()) {
        for (engine::Size shape : windowShapes()) {
            SCOPED_TRACE(std::string(stage.name) + " at " + shapeName(shape));
            ASSERT_NO_FATAL_FAILURE(open(stage, shape, /*play=*/false));
            driver->seconds(0.3);
            const engine::Rect cross = treatment()->m_pWelcomeClose->worldBoundingBox();
            for (engine::MenuItemImage* b : {treatment()->m_pSpreadItem, treatment()->m_pMapItem})
                EXPECT_FALSE(cross.intersects(b->worldBoundingBox())) << b->name();
            TearDown();
            SetUp();
        }
    }
}

// A tap on a menu button while the card is up closes the card, as any other tap does, and does
// nothing more: no map question, no bar unfolding.
TEST_F(TargetSizeTest, AMenuButtonTappedUnderTheWelcomeCardClosesTheCard) {
    for (const char* button : {"m_pMapItem", "m_pSpreadItem"}) {
        SCOPED_TRACE(button);
        ASSERT_NO_FATAL_FAILURE(open(treatmentStages()[0], {768, 1024}, /*play=*/false));
        driver->seconds(0.3);
        tapNode(button);
        const auto effects = audio.drainEffects();
        EXPECT_NE(std::find(effects.begin(), effects.end(), "button.mp3"), effects.end());
        driver->seconds(0.3);
        EXPECT_TRUE(m_bTouchVisible);
        EXPECT_EQ(treatment()->m_pWelcome->scaleX(), 0);
        EXPECT_FALSE(treatment()->m_pShade->isVisible());
        EXPECT_FALSE(m_bButtonSpend);
        TearDown();
        SetUp();
    }
}

// On a 9:20 phone the ailments near the picture's edges lie wholly inside the window, and the
// hive keeps clear of the shelf, where the hammer's slot is.
TEST_F(TargetSizeTest, EdgeAilmentsAreWhollyInsideANineByTwentyWindow) {
    const engine::Rect window{0, 0, 1080, 2400};
    auto inside = [&](const engine::Node* n) {
        const engine::Rect b = n->worldBoundingBox();
        EXPECT_GE(b.minX(), window.minX()) << n->name();
        EXPECT_LE(b.maxX(), window.maxX()) << n->name();
        EXPECT_GE(b.minY(), window.minY()) << n->name();
        EXPECT_LE(b.maxY(), window.maxY()) << n->name();
    };
    ASSERT_NO_FATAL_FAILURE(open(treatmentStages()[2], {1080, 2400}));
    auto* bear = layer<Bear>();
    inside(bear->m_pHoney2);
    inside(bear->m_pHoneyDrip);
    // Clear of the whole shelf, not only of the hammer's picture: the slot around it is the
    // shelf's.
    const engine::Rect hive = bear->m_pHive->worldBoundingBox();
    EXPECT_GE(hive.minX(), bear->m_pShelf->worldBoundingBox().maxX() + 8)
        << "hive " << hive.minX() << ".." << hive.maxX() << ", shelf to "
        << bear->m_pShelf->worldBoundingBox().maxX();
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(open(treatmentStages()[1], {1080, 2400}));
    inside(layer<LittleGirl>()->m_pTwig);
}

}  // namespace
}  // namespace game::testing
