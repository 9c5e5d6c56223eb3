// The stage table as the player meets it: each stage number opens its own scene, whose frame and
// result panel carry that number, and the panel's next and replay go where the table says.
#include "engine/core/Log.h"
#include "game/app/StageTable.h"
#include "game/stageframe/FruitResult.h"
#include "game/stageframe/StageLayer.h"
#include "tests/game/GameFixture.h"

namespace game::testing {
namespace {

struct Leads {
    int stage;
    const char* scene;
    const char* next;  // the scene the next button opens
};

void PrintTo(const Leads& l, std::ostream* os) {
    *os << "stage " << l.stage << " (" << l.scene << ")";
}

const Leads kLeads[] = {{1, "RabbitScene", "FruitScene"},
                        {2, "FruitScene", "LittleGirl"},
                        {3, "LittleGirl", "MonkeyScene"},
                        {4, "MonkeyScene", "Bear"},
                        {5, "Bear", "MapScene"}};

class StageTableTest : public GameTest, public ::testing::WithParamInterface<Leads> {
  protected:
    // Opens the stage as the map does and puts the map confirmation over it.
    FruitResult* openWithPanel(int stage, const char* scene) {
        m_nStageId = stage;
        EXPECT_TRUE(openStage(stage));
        if (!runUntilScene(scene, 5))
            return nullptr;
        auto* frame = layer<StageLayer>();
        EXPECT_EQ(frame->frameDesc().number, stage) << "the frame's number is not its row's";
        m_bTouchVisible = true;  // past the welcome card
        frame->menuMapCallback(nullptr);
        for (const auto& child : frame->children())
            if (auto* p = dynamic_cast<FruitResult*>(child.get()))
                return p;
        return nullptr;
    }
};

TEST_P(StageTableTest, EachStageOpensItsSceneAndItsPanelLeadsOnByTheTable) {
    const Leads& l = GetParam();
    bootToTitle();
    FruitResult* panel = openWithPanel(l.stage, l.scene);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_nStageNumber, m_nStageId);

    panel->menuNextCallback(nullptr);
    ASSERT_TRUE(runUntilScene(l.next, 5));
    EXPECT_EQ(m_nStageId, l.stage == 5 ? 5 : l.stage + 1);

    panel = openWithPanel(l.stage, l.scene);
    ASSERT_NE(panel, nullptr);
    panel->menuChongwanCallback(nullptr);
    driver->frames(1);
    EXPECT_TRUE(runUntilScene(l.scene, 5));
    EXPECT_EQ(m_nStageId, l.stage);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageTableTest, ::testing::ValuesIn(kLeads),
                         [](const auto& info) { return info.param.scene; });

TEST(StageTableRows, FiveStagesEveryOneWithItsSceneAndStateAndNothingAround) {
    ASSERT_EQ(stageCount(), 5);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(stageRow(n), nullptr);
        EXPECT_NE(stageRow(n)->scene, nullptr);
        EXPECT_NE(stageRow(n)->state, nullptr);
    }
    EXPECT_EQ(stageRow(2)->kind, StageKind::MiniGame);
    EXPECT_EQ(stageRow(3)->kind, StageKind::Treatment);
    for (int n : {0, -1, 6}) {
        EXPECT_EQ(stageRow(n), nullptr);
        EXPECT_EQ(nextStage(n), 0);
        engine::LogBuffer::shared().drain();
        EXPECT_FALSE(openStage(n));
        EXPECT_EQ(engine::LogBuffer::shared().drain(),
                  std::vector<std::string>{"stage " + std::to_string(n) + " has no scene yet"});
    }
}

}  // namespace
}  // namespace game::testing
