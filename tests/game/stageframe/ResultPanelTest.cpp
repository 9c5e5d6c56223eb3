/*
 * Checks the result panel from three sides: what each mode shows, how the star share and stage
 * number change its pictures, and where each button leads. Most tests build the panel directly on
 * a running rabbit stage through showPanel, then read its nodes or tap a button by name. The
 * button tests also go through the globals m_nStageId, m_bTouchVisible and m_bFinishGame, which
 * are set before the press and compared after it. The last suite opens the panel from the map
 * button instead, so that the slide, the shade and the return to play are covered too.
 */
#include <algorithm>
#include <set>

#include "tests/game/rabbit/RabbitFixture.h"

namespace game::testing {
namespace {

using engine::MenuItemImage;
using engine::Node;

class ResultPanelTest : public RabbitTest {
  protected:
    // A panel made the way the stages make one, without the slide.
    FruitResult* showPanel(int mode, float f, int stage) {
        // The raw pointer stays usable after this handle is gone because the stage layer holds the
        // panel as a child. Nothing removes the panel again, so a test that calls this in a loop
        // stacks panels and must read each one through its own pointer, not by node name.
        auto panel = FruitResult::create();
        stageLayer()->addChild(panel, 101);
        panel->ResultShow(mode, f, stage);
        return panel.get();
    }

    // Walks the tree depth first and drops a hidden node with its whole subtree, so a button on a
    // hidden panel is not reported even if its own flag says visible. Results go into sets, so
    // child order does not matter.
    static void collect(Node* n, std::set<std::string>& panels, std::set<std::string>& buttons) {
        if (!n->isVisibleInTree())
            return;
        // Menu items are leaves here: a disabled one is left out of the set, and in either case
        // its children are not visited.
        if (auto* item = dynamic_cast<MenuItemImage*>(n)) {
            if (item->isEnabled())
                buttons.insert(item->name());
            return;
        }
        if (n->name().starts_with("m_p") && n->name().ends_with("Panel"))
            panels.insert(n->name());
        for (const auto& c : n->children())
            collect(c.get(), panels, buttons);
    }

    // Picks the captions out of the other pictures by their z order of 3, so a caption added at
    // another z would be missed. The win panel is not searched, which is why the won case expects
    // an empty list.
    static std::vector<std::string> shownCaptions(FruitResult* p) {
        std::vector<std::string> out;
        // The casts give both entries one type, which the braced list needs. The fail panel comes
        // first, so the result has a fixed order.
        for (Node* panel : {(Node*)p->m_pFailPanel, (Node*)p->m_pAskPanel})
            for (const auto& c : panel->children())
                if (c->isVisibleInTree() && c->zOrder() == 3)
                    out.push_back(c->imageName());
        return out;
    }
};

// Panels and buttons are compared as sets, captions as a list in child order.
struct ModeCase {
    const char* name;
    int mode;
    std::set<std::string> panels;
    std::set<std::string> buttons;  // visible and enabled
    std::vector<std::string> captions;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultModeTest : public ResultPanelTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ResultModeTest, EachModeShowsItsPanelAndButtons) {
    const ModeCase& c = GetParam();
    bootAndPlay();
    FruitResult* p = showPanel(c.mode, 1.0f, 1);
    std::set<std::string> panels, buttons;
    collect(p, panels, buttons);
    EXPECT_EQ(panels, c.panels);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(shownCaptions(p), c.captions);
    EXPECT_EQ(p->m_nShowType, c.mode);
    // The badge comes whatever the mode.
    EXPECT_EQ(p->m_pLevelSign->parent(), p);
}

// Modes 1 and 2 share a panel and its buttons and differ only in the second caption; modes 3 and 4
// share a panel but not the buttons. Mode 9 stands for a value without a panel. The lambda turns
// each name into part of the test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, ResultModeTest,
    ::testing::Values(ModeCase{"won", 0, {"m_pWinPanel"}, {"winClose", "winReplay", "winNext"}, {}},
                      ModeCase{"bomb",
                               1,
                               {"m_pFailPanel"},
                               {"failClose", "failReplay", "failToMap"},
                               {"try again.png", "oh.png"}},
                      ModeCase{"timeout",
                               2,
                               {"m_pFailPanel"},
                               {"failClose", "failReplay", "failToMap"},
                               {"try again.png", "time is out.png"}},
                      ModeCase{"confirmation",
                               3,
                               {"m_pAskPanel"},
                               {"askClose", "askYes", "askNo"},
                               {"Back to map.png"}},
                      ModeCase{"congratulation",
                               4,
                               {"m_pAskPanel"},
                               {"askClose", "askReplay", "askNext"},
                               {"Congratulation.png"}},
                      ModeCase{"unknown", 9, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultPanelTest, TheWinPanelLightsStarsByShare) {
    bootAndPlay();
    // The shares are 0.615, 0.846, 1, 0.6 and 0.9. The second star therefore has to come on
    // between 0.615 and 0.846, and the third above 0.9. The float divisors matter, as 8 / 13 in
    // integers would be 0.
    struct Case {
        float f;
        std::vector<std::string> frames;
    };
    const std::string lit = "xingxing1_.png", unlit = "xingxing1.png";
    for (const Case& c : {Case{8 / 13.0f, {lit, unlit, unlit}}, Case{11 / 13.0f, {lit, lit, unlit}},
                          Case{13 / 13.0f, {lit, lit, lit}}, Case{6 / 10.0f, {lit, unlit, unlit}},
                          Case{9 / 10.0f, {lit, lit, unlit}}}) {
        FruitResult* p = showPanel(0, c.f, 2);
        std::vector<std::string> frames;
        for (int k = 1; k <= 3; ++k)
            frames.push_back(p->m_pWinPanel->childByTag(k)->imageName());
        EXPECT_EQ(frames, c.frames) << "f = " << c.f;
    }
}

TEST_F(ResultPanelTest, BadgeAndIconFollowTheStage) {
    bootAndPlay();
    struct Case {
        int stage;
        bool icon;
        const char* iconFrame;
    };
    for (const Case& c : {Case{1, false, ""}, Case{2, true, "shuiguo.png"}, Case{3, false, ""},
                          Case{4, true, "houzi4.png"}, Case{5, false, ""}}) {
        FruitResult* p = showPanel(3, 0, c.stage);
        EXPECT_EQ(p->m_pLevelNumber->imageName(), std::to_string(c.stage) + ".png");
        EXPECT_EQ(p->m_pStageIcon->isVisible(), c.icon) << c.stage;
        // The frame is compared only where the icon shows; what a hidden icon holds is left open.
        if (c.icon) {
            EXPECT_EQ(p->m_pStageIcon->imageName(), c.iconFrame);
        }
    }
}

struct ButtonCase {
    const char* name;
    int mode;
    int stageId;
    const char* button;
    const char* scene;  // the scene after the press
    int stageIdAfter;
};
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultButtonTest : public ResultPanelTest,
                         public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ResultButtonTest, EachButtonLeadsWhereItSays) {
    const ButtonCase& c = GetParam();
    bootAndPlay();
    m_nStageId = c.stageId;
    RabbitScene* before = rabbit();
    // The panel gets a stage from 1 to 5 while the global keeps the raw value: the row with 0
    // shows stage 1 and the row with 7 shows stage 5, yet the press still meets an id that no
    // stage has.
    showPanel(c.mode, 1.0f, std::clamp(c.stageId, 1, 5));
    // Both flags start opposite to what a press on a panel in the running scene must leave behind,
    // so a callback that forgets to reset them fails below.
    m_bTouchVisible = false;
    m_bFinishGame = true;
    logLines();
    tapNode(c.button);
    driver->frames(1);
    // A new rabbit scene turns input off again for its welcome panel.
    EXPECT_EQ(m_bTouchVisible, rabbit() == nullptr || rabbit() == before);
    EXPECT_FALSE(m_bFinishGame);
    EXPECT_EQ(m_nStageId, c.stageIdAfter);
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "button.mp3"));
    const std::string scene = c.scene;
    if (scene == "next stage") {
        // The following stage opens even though the map shows it locked; until its scene is part
        // of the game the stage table says so.
        auto lines = logLines();
        // For congratulation_next this is "stage 2 has no scene yet". Either this line or a scene
        // other than the rabbit's passes.
        const std::string none = "stage " + std::to_string(c.stageIdAfter) + " has no scene yet";
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), none) != lines.end() ||
                    sceneName() != "RabbitScene");
    } else {
        EXPECT_EQ(sceneName(), scene);
        if (scene == "RabbitScene") {
            // Only stage 1 is rebuilt. With id 0 or 7 there is no stage to open, so the same scene
            // object must still be running.
            EXPECT_EQ(rabbit() != before, c.stageId == 1) << "a replay builds a new scene";
        }
    }
}

// Next after stage 5 goes to the map and leaves the id at 5, whereas after stages 1 and 3 the id
// moves up by one.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ResultButtonTest,
    ::testing::Values(ButtonCase{"congratulation_next", 4, 1, "askNext", "next stage", 2},
                      ButtonCase{"congratulation_replay", 4, 1, "askReplay", "RabbitScene", 1},
                      ButtonCase{"congratulation_close", 4, 1, "askClose", "MapScene", 1},
                      ButtonCase{"next_after_stage5", 4, 5, "askNext", "MapScene", 5},
                      ButtonCase{"next_after_stage3", 4, 3, "askNext", "next stage", 4},
                      ButtonCase{"confirmation_yes", 3, 1, "askYes", "MapScene", 1},
                      ButtonCase{"won_close", 0, 1, "winClose", "MapScene", 1},
                      ButtonCase{"won_replay", 0, 1, "winReplay", "RabbitScene", 1},
                      ButtonCase{"lost_to_map", 1, 1, "failToMap", "MapScene", 1},
                      ButtonCase{"lost_replay", 2, 1, "failReplay", "RabbitScene", 1},
                      ButtonCase{"replay_without_stage", 4, 0, "askReplay", "RabbitScene", 0},
                      ButtonCase{"next_without_stage", 4, 7, "askNext", "RabbitScene", 7}),
    [](const auto& info) { return std::string(info.param.name); });

class MapConfirmationTest : public ResultPanelTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(MapConfirmationTest, NoAndCloseReturnToPlay) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    tapNode("m_pMapItem");
    FruitResult* p = resultPanel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nShowType, FruitResult::kMapConfirmation);
    EXPECT_EQ(p->m_pLevelNumber->imageName(), "1.png");
    EXPECT_FALSE(p->m_pStageIcon->isVisible());
    EXPECT_TRUE(r->m_pShade->isVisible());
    EXPECT_FALSE(m_bTouchVisible);
    // A tool cannot be picked up under the panel.
    pickUp(kGlasses);
    EXPECT_EQ(r->m_nToolIndex, -1);
    release();
    // The tap below aims at a button on the panel, so the slide has to be over first; y 0 is the
    // resting place.
    driver->seconds(1.0);  // slid in
    EXPECT_NEAR(p->position().y, 0, 1e-3);
    tapNode(GetParam());
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(r->m_pShade->isVisible());
    EXPECT_TRUE(m_bTouchVisible);
    driver->frames(1);
    EXPECT_EQ(rabbit(), r);
    pickUp(kGlasses);
    // The same pick-up that was refused under the panel works now, which shows that the refusal
    // came from the panel and not from a missed aim.
    EXPECT_EQ(r->m_nToolIndex, kGlasses);
}

INSTANTIATE_TEST_SUITE_P(Answers, MapConfirmationTest, ::testing::Values("askNo", "askClose"));

}  // namespace
}  // namespace game::testing
