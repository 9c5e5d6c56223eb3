// A stage that is not compiled into the game joins it through one row: it shows on the map once
// the stage before it is done, opens from its button, ends, stores its state under its number, and
// its result panel leads back to the map. The steps game/README.md gives for a new stage.
#include "engine/settings/SettingsStore.h"
#include "game/app/SceneFactory.h"
#include "game/app/StageTable.h"
#include "game/stageframe/FruitResult.h"
#include "tests/game/GameFixture.h"
#include "tests/game/treatment/ProbeStage.h"

namespace game::testing {
namespace {

class SixthStage : public ProbeStage {
  public:
    SixthStage() : ProbeStage(6) {}
    static engine::RefPtr<engine::Scene> scene() { return sceneWithLayer<SixthStage>(); }
    const char* typeName() const override { return "SixthStage"; }
};

int m_nStage6State = 0;

// Once for the process, as a game that links the stage would have it from the start.
int sixth() {
    static const int number = addStage({.scene = SixthStage::scene,
                                        .kind = StageKind::Treatment,
                                        .openButton = "guanka_5.png",
                                        .lockedButton = "guanka_5_1.png",
                                        .button = {0.3, 0.3},
                                        .arrow = "jiantou5.png",
                                        .state = &m_nStage6State});
    return number;
}

class SixthStageTest : public GameTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(sixth(), 6);
        GameTest::SetUp();
    }
    void bootToMap(std::vector<host::SettingOverride> stored) {
        bootToTitle(std::move(stored));
        driver->seconds(1);
        tapNode("m_pStartItem");
        ASSERT_TRUE(runUntilScene("MapScene"));
    }
};

TEST_F(SixthStageTest, LockedUntilTheFifthIsDoneThenOpenWithTheArrow) {
    bootToMap({});
    ASSERT_NE(find("m_pStageItem6"), nullptr);
    EXPECT_EQ(find("m_pStageItem6")->imageName(), "guanka_5_1.png");
    EXPECT_EQ(stageCount(), 6);
    EXPECT_EQ(nextStage(5), 6);
    EXPECT_EQ(nextStage(6), 0);

    bootToMap({{"Stage1State", 1},
               {"Stage2State", 3},
               {"Stage3State", 1},
               {"Stage4State", 3},
               {"Stage5State", 1}});
    EXPECT_EQ(find("m_pStageItem6")->imageName(), "guanka_5.png");
    EXPECT_EQ(find("m_pArrow")->imageName(), "jiantou5.png");
}

TEST_F(SixthStageTest, OpensEndsStoresItsStateAndLeadsBackToTheMap) {
    bootToMap({{"Stage5State", 1}, {"Stage6State", 0}});
    tapNode("m_pStageItem6");
    ASSERT_TRUE(runUntilScene("SixthStage"));
    EXPECT_EQ(m_nStageId, 6);
    driver->seconds(0.3);
    tapNode("m_pWelcomeClose");

    auto* stage = layer<SixthStage>();
    stage->tasksDone[0] = stage->tasksDone[1] = true;
    FruitResult* panel = nullptr;
    for (int i = 0; i < 60 * 10 && !panel; ++i) {
        driver->frames(1);
        for (const auto& child : stageLayer()->children())
            if (auto* p = dynamic_cast<FruitResult*>(child.get()))
                panel = p;
    }
    ASSERT_NE(panel, nullptr) << "the stage never ended";
    EXPECT_EQ(panel->m_nShowType, FruitResult::kCongratulation);
    EXPECT_EQ(panel->m_nStageNumber, 6);
    EXPECT_EQ(m_nStage6State, 1);
    EXPECT_EQ(engine::settings().getInt("Stage6State", -1), 1);
    EXPECT_EQ(globalsSnapshot()["m_nStage6State"], 1);
    EXPECT_EQ(settingDefaults()["Stage6State"], 0);

    driver->seconds(1.5);
    tapNode("askNext");
    ASSERT_TRUE(runUntilScene("MapScene"));
    EXPECT_EQ(find("m_pStageItem6")->imageName(), "guanka_5.png");
}

}  // namespace
}  // namespace game::testing
