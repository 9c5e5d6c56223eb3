// The idle cue: 6 s after the last touch the next useful tool bounces on the shelf, with a soft
// sound at most every 12 s that obeys the sound switch; any touch stops it at once; the tool's
// resting box, which the shelf's hit test reads, never moves.
#include <algorithm>
#include <cmath>

#include "tests/game/firstminute/TreatmentStages.h"

namespace game::testing {
namespace {

class IdleCueTest : public TreatmentStageTest {
  protected:
    engine::Sprite* showing() const { return treatment()->idleCue().showing(); }
    std::string showingName() const { return showing() ? showing()->name() : "none"; }
    int hints() {
        const auto effects = audio.drainEffects();
        return int(std::count(effects.begin(), effects.end(), "hint.mp3"));
    }
};

// The tools the cue names, topmost first, as the task of each named tool is done in turn.
struct CueCase {
    int stage;  // in treatmentStages()
    std::vector<std::string> order;
};

TEST_F(IdleCueTest, TheTopmostToolWithItsTaskStillToDoBouncesAfterSixSeconds) {
    const CueCase cases[] = {
        {0, {"m_pGlasses", "m_pTweezers", "m_pOintmentTube", "m_pDryer", "m_pScissors"}},
        {1, {"m_pFeather", "m_pTweezers", "m_pThread", "m_pScissors"}},
        {2, {"m_pHammer", "m_pIce", "m_pTweezers", "m_pGlove", "m_pTowel"}},
    };
    for (const CueCase& c : cases) {
        const TreatmentStage& stage = treatmentStages()[size_t(c.stage)];
        SCOPED_TRACE(stage.name);
        ASSERT_NO_FATAL_FAILURE(open(stage, {1080, 2400}));
        TreatmentScene* t = treatment();
        for (const std::string& name : c.order) {
            driver->seconds(IdleCue::kIdleSeconds - 0.1);
            EXPECT_EQ(showingName(), "none");
            driver->seconds(0.2);
            ASSERT_EQ(showingName(), name);
            // Done behind the cue's back; it moves on to the next without a touch.
            const int n = int(std::find(t->m_pToolArray.begin(), t->m_pToolArray.end(),
                                        engine::RefPtr<engine::Sprite>(showing())) -
                              t->m_pToolArray.begin());
            driver->tap({window().width * 0.5f, 4});
            EXPECT_EQ(showingName(), "none") << "a touch stops it";
            const int task = stage.number == 3 ? std::vector<int>{4, 2, 3, 1}[size_t(n)] : n + 1;
            t->starFlag(task) = 1;
        }
        driver->seconds(IdleCue::kIdleSeconds + 1);
        EXPECT_EQ(showingName(), "none") << "every task done";
        TearDown();
        SetUp();
    }
}

TEST_F(IdleCueTest, TheBounceLeavesTheToolsRestingBoxAndATouchStopsItAtOnce) {
    ASSERT_NO_FATAL_FAILURE(open(treatmentStages()[0], {720, 1600}));
    engine::Sprite* glasses = tool(0);
    const engine::Vec2 at = glasses->position();
    const engine::Size size = glasses->contentSize();
    const float scale = glasses->scaleX();
    driver->seconds(IdleCue::kIdleSeconds + 0.2);
    ASSERT_EQ(showing(), glasses);
    EXPECT_GT(glasses->scaleX(), scale) << "it swells";
    EXPECT_EQ(glasses->position(), at);
    EXPECT_EQ(glasses->contentSize(), size);
    // A tap at the edge of the resting box picks it up as ever.
    const engine::Rect box = glasses->worldBoundingBox();
    driver->down({box.midX(), box.midY()});
    EXPECT_EQ(showingName(), "none");
    EXPECT_EQ(glasses->scaleX(), scale);
    EXPECT_EQ(treatment()->m_nToolIndex, 0);
    // Held without moving, the finger is still a touch: no cue while it is down.
    driver->seconds(IdleCue::kIdleSeconds + 1);
    EXPECT_EQ(showingName(), "none");
    driver->up({box.midX(), box.midY()});
}

class IdleCueEveryShape : public IdleCueTest, public ::testing::WithParamInterface<ShapeAndSide> {};

// With the shelf on either side the cue names the same tool, and shows it where it now stands:
// on that side's shelf, inside the window, its resting box still where the finger finds it.
TEST_P(IdleCueEveryShape, TheCueShowsTheTopmostToolOnTheShelfWhereverItStands) {
    const ShapeAndSide c = GetParam();
    const char* first[] = {"m_pGlasses", "m_pFeather", "m_pHammer"};
    for (size_t s = 0; s < treatmentStages().size(); ++s) {
        SCOPED_TRACE(treatmentStages()[s].name);
        ASSERT_NO_FATAL_FAILURE(open(treatmentStages()[s], c.shape, true, c.stored()));
        driver->seconds(IdleCue::kIdleSeconds + 0.1);
        ASSERT_EQ(showingName(), first[s]);
        engine::Sprite* shown = showing();
        const engine::Rect shelf = treatment()->m_pShelf->worldBoundingBox();
        const engine::Vec2 at = centreOf(shown);
        EXPECT_TRUE(shelf.contains(at)) << "on the shelf";
        EXPECT_EQ(at.x > window().width / 2, c.shelfRight) << "on the shelf's side";
        EXPECT_GT(at.x, 0);
        EXPECT_LT(at.x, window().width);
        // Swollen as it is, a touch there still takes it up.
        driver->down(at);
        EXPECT_EQ(showingName(), "none");
        EXPECT_GE(treatment()->m_nToolIndex, 0);
        EXPECT_EQ(treatment()->m_pToolArray[size_t(treatment()->m_nToolIndex)].get(), shown);
        driver->up(at);
        TearDown();
        SetUp();
    }
}

// The hand starts on the shown tool, comes from the shelf's side and ends inside the window;
// any touch takes it away.
TEST_P(IdleCueEveryShape, TheHandShowsTheWayFromTheToolAndATouchStopsIt) {
    const ShapeAndSide c = GetParam();
    for (const TreatmentStage& stage : treatmentStages()) {
        SCOPED_TRACE(stage.name);
        ASSERT_NO_FATAL_FAILURE(open(stage, c.shape, true, c.stored()));
        EXPECT_EQ(treatment()->idleCue().hand(), nullptr) << "made only when first needed";
        driver->seconds(IdleCue::kIdleSeconds + 0.05);
        engine::Sprite* hand = treatment()->idleCue().hand();
        ASSERT_NE(hand, nullptr);
        ASSERT_TRUE(hand->isVisible());
        const engine::Vec2 tool = centreOf(showing());
        EXPECT_NEAR(hand->position().x, tool.x, 0.5);
        EXPECT_NEAR(hand->position().y, tool.y, 0.5);
        EXPECT_EQ(hand->scaleX() < 0, c.shelfRight) << "drawn from the shelf's side";
        driver->seconds(IdleCue::kHandAppear + IdleCue::kHandTravel + IdleCue::kHandRest / 2);
        const engine::Vec2 end = hand->position();
        EXPECT_GT(end.x, 0);
        EXPECT_LT(end.x, window().width);
        EXPECT_GT(end.y, 0);
        EXPECT_LT(end.y, window().height);
        for (const engine::Node* button : {treatment()->m_pMapItem, treatment()->m_pSpreadItem})
            EXPECT_FALSE(button->worldBoundingBox().contains(end)) << button->name();
        driver->down({window().width * 0.5f, 4});
        EXPECT_FALSE(hand->isVisible());
        driver->up({window().width * 0.5f, 4});
        driver->seconds(IdleCue::kIdleSeconds + 0.05);
        EXPECT_TRUE(hand->isVisible()) << "and back after another rest";
        TearDown();
        SetUp();
    }
}

// The hand's finger ends on the ailment: past the tip of the left-hand arrow, on its line, and at
// the same point with the shelf on the right.
TEST_F(IdleCueTest, TheHandEndsOnTheAilmentWhateverTheShelfsSide) {
    for (engine::Size shape : {engine::Size{768, 1024}, engine::Size{1536, 2048}}) {
        for (const TreatmentStage& stage : treatmentStages()) {
            SCOPED_TRACE(std::string(stage.name) + " at " + shapeName(shape));
            engine::Vec2 ends[2];
            for (bool right : {false, true}) {
                ASSERT_NO_FATAL_FAILURE(
                    open(stage, shape, true, ShapeAndSide{shape, right}.stored()));
                driver->seconds(IdleCue::kIdleSeconds + IdleCue::kHandAppear +
                                IdleCue::kHandTravel + IdleCue::kHandRest / 2);
                ASSERT_NE(treatment()->idleCue().hand(), nullptr);
                ends[right] = treatment()->idleCue().hand()->position();
                if (!right) {
                    // The tool held: its arrow's line runs through the hand's end, past its tip.
                    engine::Sprite* arrow = treatment()->m_pArrow;
                    const engine::Vec2 tool = centreOf(showing());
                    driver->down(tool);
                    ASSERT_TRUE(arrow->isVisible());
                    const float u = float(window().width / 1536.0);
                    const float sy = arrow->scaleY();
                    arrow->setScaleY(u);
                    const engine::Size a = arrow->contentSize();
                    const engine::Vec2 tip =
                        arrow->nodeToWorldTransform().apply({a.width * 8 / 200, a.height / 2});
                    arrow->setScaleY(sy);
                    const engine::Vec2 way = tip - arrow->position(), past = ends[0] - tip;
                    const float length = std::hypot(way.x, way.y);
                    EXPECT_NEAR((way.x * past.y - way.y * past.x) / length, 0, 1.0);
                    EXPECT_GT((way.x * past.x + way.y * past.y) / length, length * 0.5f);
                    driver->up(tool);
                }
                TearDown();
                SetUp();
            }
            EXPECT_NEAR(ends[1].x, ends[0].x, 0.5);
            EXPECT_NEAR(ends[1].y, ends[0].y, 0.5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShapesAndSides, IdleCueEveryShape, ::testing::ValuesIn(shapesAndSides()));

TEST_F(IdleCueTest, ItsSoundComesAtMostEveryTwelveSecondsAndOnlyWithTheSoundOn) {
    ASSERT_NO_FATAL_FAILURE(open(treatmentStages()[2], {768, 1024}));
    driver->seconds(IdleCue::kIdleSeconds + 0.1);
    EXPECT_EQ(hints(), 1);
    driver->seconds(IdleCue::kSoundEvery - 0.3);
    EXPECT_EQ(hints(), 0);
    driver->seconds(0.4);
    EXPECT_EQ(hints(), 1);
    // A tap and another 6 s of rest bring the bounce back at once, its sound only on time.
    driver->tap({window().width * 0.5f, 4});
    driver->seconds(IdleCue::kIdleSeconds + 0.1);
    EXPECT_NE(showing(), nullptr);
    EXPECT_EQ(hints(), 0);
    driver->seconds(IdleCue::kSoundEvery - IdleCue::kIdleSeconds);
    EXPECT_EQ(hints(), 1);
    m_bVoiceOpen = false;
    driver->seconds(IdleCue::kSoundEvery * 2);
    EXPECT_EQ(hints(), 0);
    EXPECT_NE(showing(), nullptr);
}

TEST_F(IdleCueTest, NothingBouncesUnderTheWelcomeCardOrAPanel) {
    ASSERT_NO_FATAL_FAILURE(open(treatmentStages()[0], {768, 1024}, /*play=*/false));
    driver->seconds(IdleCue::kIdleSeconds * 2);
    EXPECT_EQ(showingName(), "none");
    driver->tap({384, 4});
    tapNode("m_pMapItem");
    ASSERT_FALSE(m_bTouchVisible);
    driver->seconds(IdleCue::kIdleSeconds * 2);
    EXPECT_EQ(showingName(), "none");
    EXPECT_EQ(hints(), 0);
}

}  // namespace
}  // namespace game::testing
