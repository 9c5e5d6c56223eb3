// The girl's tasks are checked 4, 2, 3, 1 each frame, so two done in one frame send the flying
// star in that order; and her needle takes a touch only while a tear is being sewn.
#include "game/app/SceneFactory.h"
#include "tests/game/girl/GirlFixture.h"
#include "tests/support/TreePaths.h"

namespace game::testing {
namespace {

// The girl's stage, telling which task it was asked about, in the order asked.
class AskedGirl : public LittleGirl {
  public:
    std::vector<int> asked;

  protected:
    bool taskDone(int k) override {
        asked.push_back(k);
        return LittleGirl::taskDone(k);
    }
};

TEST_F(GirlTest, TheTasksAreCheckedFourTwoThreeOneAndTwoDoneInAFrameFlyInThatOrder) {
    boot({}, tree::kResourceRoot, {768, 1024});
    ASSERT_TRUE(runUntilScene("MainScene"));
    m_nStageId = 3;
    engine::director().replaceScene(sceneWithLayer<AskedGirl>());
    driver->frames(1);
    auto* g = dynamic_cast<AskedGirl*>(stageLayer());
    ASSERT_NE(g, nullptr);
    g->asked.clear();
    driver->frames(1);
    EXPECT_EQ(g->asked, (std::vector<int>{4, 2, 3, 1}));

    // Feathers and the shoe, in one frame: the shoe's flight starts first.
    g->m_pFeatherSpot1->setVisible(true);
    g->m_pFeatherSpot2->setVisible(true);
    g->m_nShoeState = 3;
    g->asked.clear();
    driver->frames(1);
    EXPECT_EQ(g->asked, (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(g->starFlag(4), 1);
    EXPECT_EQ(g->starFlag(1), 1);
    // Only the tasks still open are asked about from then on.
    g->asked.clear();
    driver->frames(1);
    EXPECT_EQ(g->asked, (std::vector<int>{2, 3}));
}

TEST_F(GirlTest, TheNeedleTakesNoTouchWhileNoTearIsBeingSewn) {
    bootAndPlay();
    LittleGirl* g = girl();
    ASSERT_EQ(g->m_nSewTear, 0);
    const engine::Vec2 at = g->m_pNeedle->position();
    down(at);
    EXPECT_NE(g->m_nToolIndex, LittleGirl::kNeedle);
    moveTo(at + engine::Vec2{40, 40});
    EXPECT_EQ(g->m_pNeedle->position(), at);
    release();
}

}  // namespace
}  // namespace game::testing
