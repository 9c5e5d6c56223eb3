// The idle cue: 6 s after the last touch the next useful tool bounces on the shelf, with a soft
// sound at most every 12 s that obeys the sound switch; any touch stops it at once; the tool's
// resting box, which the shelf's hit test reads, never moves.
#include <algorithm>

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
