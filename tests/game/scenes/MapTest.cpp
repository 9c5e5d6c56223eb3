/*
 * Walks from the title into the map scene and checks what the player finds there. The tests preset
 * the stored stage states, tap nodes by name, and compare pictures, sounds, host calls and the
 * chosen stage with what those states call for. Sounds and host calls pile up in recorders that
 * are emptied by reading, so a test reads them once before the step it measures. A press that
 * opens a stage replaces the map, so such a press has to be a test's last one.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "game/app/GameState.h"
#include "game/app/StageTable.h"
#include "game/scenes/MapScene.h"
#include "tests/game/GameFixture.h"

namespace game::testing {
namespace {

using engine::Sprite;

class MapTest : public GameTest {
  protected:
    // Takes the same way as a player, through the title's start button, so the title's sounds and
    // host calls are already recorded when the map is up.
    void bootToMap(std::vector<host::SettingOverride> stored = {}) {
        bootToTitle(std::move(stored));
        driver->seconds(1.0);  // the start button has slid in
        tapNode("m_pStartItem");
        ASSERT_TRUE(runUntilScene("MapScene", 5));
    }
    MapScene* map() const { return layer<MapScene>(); }

    // The rating stars, stage 2's three then stage 4's, as lit (true) or not.
    std::vector<bool> stars() const {
        // The stars are recognised by z-order 19 alone and keep the order of the map's child list.
        // Any picture but the lit one counts as unlit, so two stars on stage 2 and none on stage 4
        // give true, true and four times false.
        std::vector<bool> lit;
        for (const auto& child : map()->children())
            if (child->zOrder() == 19)
                lit.push_back(child->imageName() == "xingxing_1.png");
        return lit;
    }

    // Presses stage N's button and tells whether the map let the stage open: either the stage's
    // scene was asked for, or the stage table said it has none yet.
    bool pressOpens(int stage) {
        // Reading the log here throws away older lines, so a "no scene yet" line found after the
        // tap belongs to this press.
        logLines();
        tapNode("m_pStageItem" + std::to_string(stage));
        auto lines = logLines();
        std::string noScene = "stage " + std::to_string(stage) + " has no scene yet";
        // Either sign is enough, so the test also holds in a build where some stages have no
        // scene. A locked stage gives neither: the id stays at -1 and nothing is logged.
        return m_nStageId == stage || std::find(lines.begin(), lines.end(), noScene) != lines.end();
    }
};

// One set of stored states with everything the map should show for it. The vectors start at
// different stages: buttons[0] is stage 2, while opens[0] is stage 1.
struct ProgressCase {
    const char* name;
    std::vector<host::SettingOverride> stored;
    // Stage 1 is left out because its button has the same picture in every case.
    std::vector<std::string> buttons;  // frames of stages 2 to 5
    std::vector<bool> stars;
    const char* arrow;
    std::vector<bool> opens;  // stages 1 to 5
};

// GoogleTest finds this overload by the argument's type and prints the name in failure messages,
// instead of the raw bytes of the struct.
void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

class MapProgressTest : public MapTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(MapProgressTest, ButtonsStarsArrowAndUnlocksFollowTheStoredStates) {
    const ProgressCase& c = GetParam();
    bootToMap(c.stored);
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(find("m_pStageItem" + std::to_string(n))->imageName(), c.buttons[n - 2])
            << "stage " << n;
    EXPECT_EQ(find("m_pStageItem1")->imageName(), "guanka_1.png");
    EXPECT_EQ(stars(), c.stars);
    EXPECT_EQ(map()->m_pArrow->imageName(), c.arrow);
    // Test the locked ones first: a stage that opens leaves the map.
    for (int n = 5; n >= 1; --n) {
        // opens[n - 1] belongs to stage n. Open stages are passed over here, because pressing one
        // would end the map before the remaining locked ones are tried.
        if (c.opens[n - 1])
            continue;
        EXPECT_FALSE(pressOpens(n)) << "stage " << n;
        EXPECT_EQ(sceneName(), "MapScene");
    }
    // Only the highest open stage is pressed. With opens {true, false, false, false, true}, stages
    // 4, 3 and 2 are tried as locked ones, then furthest is 5 and stage 5 has to open; stage 1 is
    // not pressed.
    int furthest = 0;
    for (int n = 1; n <= 5; ++n)
        if (c.opens[n - 1])
            furthest = n;
    EXPECT_TRUE(pressOpens(furthest)) << "stage " << furthest;
}

// Two rated stages with three stars each make six entries.
const std::vector<bool> kNoStars(6, false);

// The arrow follows the highest stage that is open: stage 4 won alone gives arrow 5 although
// stages 2 to 4 are locked. The case with -1 separates picture from lock: any state but 0 shows
// the open picture, yet only a positive one lets the press through or moves the arrow. Test names
// are built from the index, as the case names hold spaces and commas, which GoogleTest doesn't
// accept there.
INSTANTIATE_TEST_SUITE_P(
    StoredStates, MapProgressTest,
    ::testing::Values(
        ProgressCase{"fresh",
                     {},
                     {"guanka_2_1.png", "guanka_3_1.png", "guanka_4_1.png", "guanka_5_1.png"},
                     kNoStars,
                     "jiantou1.png",
                     {true, false, false, false, false}},
        ProgressCase{"stage 1 done",
                     {{"Stage1State", 1}},
                     {"guanka_2.png", "guanka_3_1.png", "guanka_4_1.png", "guanka_5_1.png"},
                     kNoStars,
                     "jiantou2.png",
                     {true, true, false, false, false}},
        ProgressCase{"stage 2 at two stars",
                     {{"Stage1State", 1}, {"Stage2State", 2}},
                     {"guanka_2.png", "guanka_3.png", "guanka_4_1.png", "guanka_5_1.png"},
                     {true, true, false, false, false, false},
                     "jiantou3.png",
                     {true, true, true, false, false}},
        ProgressCase{"only stage 4 won, by hand-edited store",
                     {{"Stage4State", 1}},
                     {"guanka_2_1.png", "guanka_3_1.png", "guanka_4_1.png", "guanka_5.png"},
                     {false, false, false, true, false, false},
                     "jiantou5.png",
                     {true, false, false, false, true}},
        ProgressCase{"negative state: open picture, still locked",
                     {{"Stage1State", -1}},
                     {"guanka_2.png", "guanka_3_1.png", "guanka_4_1.png", "guanka_5_1.png"},
                     kNoStars,
                     "jiantou1.png",
                     {true, false, false, false, false}},
        ProgressCase{
            "every stage done",
            {{"Stage1State", 1}, {"Stage2State", 3}, {"Stage3State", 1}, {"Stage4State", 3}},
            {"guanka_2.png", "guanka_3.png", "guanka_4.png", "guanka_5.png"},
            std::vector<bool>(6, true),
            "jiantou5.png",
            {true, true, true, true, true}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(MapTest, ALockedStageOnlyClicks) {
    bootToMap();
    // Drops the click of the title's start button, which would otherwise head the list compared
    // below.
    audio.drainEffects();
    tapNode("m_pStageItem3");
    EXPECT_EQ(audio.drainEffects(), (std::vector<std::string>{"stagebutton.mp3"}));
    EXPECT_EQ(m_nStageId, -1);
    EXPECT_EQ(sceneName(), "MapScene");
}

// With m_bTouchVisible off the buttons still receive the tap and play their sound, but their
// action is held back. The two sounds come in the order of the presses.
TEST_F(MapTest, BlockedInputOnlyClicks) {
    bootToMap();
    m_bTouchVisible = false;
    audio.drainEffects();
    tapNode("m_pStageItem1");
    tapNode("m_pBackItem");
    EXPECT_EQ(audio.drainEffects(), (std::vector<std::string>{"stagebutton.mp3", "start.mp3"}));
    // A scene change takes effect at the end of a frame, so frames have to run before an unchanged
    // scene name proves anything.
    driver->frames(2);
    EXPECT_EQ(sceneName(), "MapScene");
    EXPECT_EQ(m_nStageId, -1);
}

TEST_F(MapTest, ASecondPressWhileTheStageIsPendingDoesNothing) {
    // Without a scene for stage 1 the press leaves no replacement pending, and there would be
    // nothing to test.
    if (!game::stageRow(1))
        GTEST_SKIP() << "stage 1 has no scene in this build";
    bootToMap();
    audio.drainEffects();
    // Two whole presses delivered in one frame, before the replacement at its end.
    engine::Vec2 at = centreOf(find("m_pStageItem1"));
    for (int i = 0; i < 2; ++i) {
        // The touches are queued directly so that both presses are handled within the single frame
        // run below. The place is worked out once beforehand, while the button is known to exist.
        engine::director().queueTouch(engine::TouchPhase::Began, 1, at);
        engine::director().queueTouch(engine::TouchPhase::Ended, 1, at);
    }
    driver->frames(1);
    // One click for two presses shows that the second was dropped before its sound, unlike a press
    // on a locked stage, which still clicks.
    EXPECT_EQ(audio.drainEffects(), (std::vector<std::string>{"stagebutton.mp3"}));
    EXPECT_EQ(m_nStageId, 1);
}

TEST_F(MapTest, BackButtonLeadsToTheTitle) {
    bootToMap();
    tapNode("m_pBackItem");
    EXPECT_TRUE(runUntilScene("MainScene", 2));
}

TEST_F(MapTest, SetUpAsksTheHostToHideTheBannerThenShowAnInterstitial) {
    bootToTitle();
    // The title makes a banner request of its own. It is read away here, between the two scenes,
    // which is why this test does not use bootToMap.
    hostCalls();
    driver->seconds(1.0);
    tapNode("m_pStartItem");
    ASSERT_TRUE(runUntilScene("MapScene", 5));
    EXPECT_EQ(hostCalls(),
              (std::vector<std::string>{"hideAdmobJNI", "showAdmobInterstitialAdJNI"}));
    driver->back();
    // The read above emptied the list, so only the back key's call is left.
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"showMessage"}));
}

TEST_F(MapTest, EveryMemberNodeIsNamed) {
    bootToMap();
    for (const char* name :
         {"m_pMapGround", "m_pCloud1", "m_pCloud2", "m_pBackItem", "m_pStageItem1", "m_pStageItem2",
          "m_pStageItem3", "m_pStageItem4", "m_pStageItem5", "m_pArrow", "m_pMapFire"})
        EXPECT_NE(find(name), nullptr) << name;
}

TEST_F(MapTest, TheMapBeeHoversWithoutDriftingAway) {
    bootToMap();
    // The map keeps no member for this bee, so it is looked up by its picture.
    engine::Node* bee = nullptr;
    for (const auto& child : map()->children())
        if (child->imageName() == "mifengmap.png")
            bee = child.get();
    ASSERT_NE(bee, nullptr);
    const float y = bee->position().y;
    for (int round = 0; round < 3; ++round) {
        // One up and down takes 4 s, so 8 s are two full cycles and the bee should be at its
        // starting height. Three rounds are run because a small error in each cycle would add up.
        driver->seconds(8);  // up, down, up, down: 2 s each
        EXPECT_NEAR(bee->position().y, y, 0.01) << "after round " << round + 1;
    }
}

TEST_F(MapTest, CloudsCrossAtTheirOwnHeightAndComeBack) {
    bootToMap();
    MapScene* m = map();
    const float y = m->m_pCloud1->position().y;
    const float startX = m->m_pCloud1->position().x;
    // At 15 s the cloud is in the middle of its pass, further left but at the same height. The
    // next 15 s take it past the end of the pass, where x is set back to its first value.
    driver->seconds(15);
    EXPECT_LT(m->m_pCloud1->position().x, startX);
    EXPECT_FLOAT_EQ(m->m_pCloud1->position().y, y);
    driver->seconds(15);
    // The pass has ended and the cloud is back at the right edge.
    EXPECT_FLOAT_EQ(m->m_pCloud1->position().x, startX);
}

}  // namespace
}  // namespace game::testing
