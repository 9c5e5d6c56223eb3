// The monkey stage's play: the waiting first monkey, the hit box, catches, the loads, the clock
// and the clouds.
#include <algorithm>
#include <set>

#include "engine/core/Random.h"
#include "tests/game/monkey/MonkeyFixture.h"

namespace game::testing {
namespace {

using engine::Vec2;

bool anyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST_F(MonkeyTest, TheFirstMonkeyComesToRestAtTheTopCentreAndTheClockWaitsForItsTap) {
    bootToMonkey();
    EXPECT_EQ(audio.music(), "stage4back.mp3");
    EXPECT_EQ(hostCallsAtSetUp, (std::vector<std::string>{"showAdmobJNI", "showChartBoostJNI"}));
    waitForRest();
    driver->seconds(20);
    const MonkeyScene* s = game();
    EXPECT_EQ(s->m_nMonkeyType, 1);
    EXPECT_EQ(swing()->imageName(), "qiuqian2.png");
    EXPECT_EQ(s->m_pMonkey->imageName(), "houzi1.png");
    EXPECT_EQ(s->m_nTopIndex, 0);
    EXPECT_EQ(swing()->position(), Vec2(kWindow.width / 2, kWindow.height + 200 * v));
    EXPECT_EQ(swing()->rotation(), 0);
    EXPECT_EQ(swing()->numberOfRunningActions(), 0);
    EXPECT_TRUE(swing()->isVisible());
    EXPECT_EQ(s->m_pTapIt->numberOfRunningActions(), 1);
    // The hint is caught mid-pulse at some point of a second.
    std::set<float> scales;
    for (int i = 0; i < 60; ++i, driver->frames(1))
        scales.insert(s->m_pTapIt->scale());
    EXPECT_NEAR(*scales.begin(), 2 * u / 3, 1e-4);
    EXPECT_NEAR(*scales.rbegin(), 2 * u / 3 + 0.2, 1e-4);
    EXPECT_FALSE(s->m_bGameStart);
    EXPECT_EQ(s->m_nCountDown, 30);
    EXPECT_EQ(s->m_pTimeLabel->text(), "30");
    EXPECT_EQ(s->m_pProgressBar->percentage(), 100);
}

struct HitCase {
    int topIndex;
    float rotation;
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << "pivot " << c.topIndex << " at " << c.rotation;
}

class MonkeyHitBoxTest : public MonkeyTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MonkeyHitBoxTest, ATapInsideTheBoxCatchesAndOneJustOutsideDoesNot) {
    const HitCase& c = GetParam();
    bootToMonkey();
    waitForRest();
    game()->m_bGameStart = true;  // every pivot is open once play has begun
    holdSwing(c.topIndex, c.rotation);
    const Vec2 m = game()->GetMonkeyPos();
    const engine::Size size = game()->m_pMonkey->contentSize();
    const float hw = size.width * v / 2, hh = size.height * v / 2;
    const Vec2 outside[4] = {
        {m.x - hw - 1, m.y}, {m.x + hw + 1, m.y}, {m.x, m.y - hh - 1}, {m.x, m.y + hh + 1}};
    for (const Vec2& p : outside) {
        logLines();
        driver->tap(p);
        EXPECT_FALSE(game()->m_bCatching) << p.x << ", " << p.y;
        EXPECT_TRUE(anyStartsWith(logLines(), "MONKEYPOS = ")) << p.x << ", " << p.y;
    }
    driver->tap({m.x + hw - 1, m.y - hh + 1});
    EXPECT_TRUE(game()->m_bCatching);
    EXPECT_FALSE(swing()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Swings, MonkeyHitBoxTest,
                         ::testing::Values(HitCase{0, -60}, HitCase{0, 0}, HitCase{0, 45},
                                           HitCase{1, 30}, HitCase{1, 60}, HitCase{2, -30},
                                           HitCase{2, -45}));

TEST_F(MonkeyTest, ACatchFliesToTheFillLevelWhileTheSwingIsAwayThenTheNextLoadStarts) {
    bootToMonkey();
    waitForRest();
    MonkeyScene* s = game();
    const engine::Rect bar = s->m_pProgressBar->boundingBox();
    const Vec2 from = s->GetMonkeyPos();

    driver->tap(from);
    EXPECT_TRUE(s->m_bGameStart);
    EXPECT_TRUE(s->m_bCatching);
    EXPECT_FALSE(swing()->isVisible());
    EXPECT_FALSE(s->m_pTapIt->isVisible());
    EXPECT_EQ(s->m_pTapIt->numberOfRunningActions(), 0);
    EXPECT_TRUE(s->m_pMonkeyFly->isVisible());
    EXPECT_EQ(s->m_pMonkeyFly->imageName(), "houzi1.png");
    EXPECT_TRUE(contains(audio.drainEffects(), "getMonkey.mp3"));
    // Taps while it flies do nothing, even where the load was.
    driver->tap(from);
    EXPECT_EQ(s->m_pMonkeyFly->numberOfRunningActions(), 3);

    driver->frames(25);  // 29 of the flight's 30 steps
    const Vec2 bottom{bar.midX(), bar.minY()};
    const Vec2 expected = from + (bottom - from) * (29.0f / 30);
    EXPECT_NEAR(s->m_pMonkeyFly->position().x, expected.x, 0.01);
    EXPECT_NEAR(s->m_pMonkeyFly->position().y, expected.y, 0.01);
    EXPECT_NEAR(s->m_pMonkeyFly->rotation(), 1440 * 29.0 / 30, 0.01);
    EXPECT_EQ(s->m_nGameScore, 0);

    driver->frames(1);
    EXPECT_EQ(s->m_nGameScore, 1);
    EXPECT_FALSE(s->m_bCatching);
    EXPECT_FALSE(s->m_pMonkeyFly->isVisible());
    EXPECT_EQ(s->m_pFireEffect->position(), bottom);
    EXPECT_TRUE(s->m_pFireEffect->isActive());
    // The next load is on its way at once.
    EXPECT_TRUE(swing()->isVisible());
    EXPECT_EQ(swing()->numberOfRunningActions(), 1);
    const float start = MonkeyScene::kLoadKinds[s->m_nMonkeyType].startRotation;
    EXPECT_EQ(swing()->rotation(), start);
    driver->frames(6);
    EXPECT_NEAR(s->m_pProgressBar->percentage(), 10, 1e-4);

    // The second flies to the new fill level, spinning again from upright.
    catchMonkey();
    EXPECT_NEAR(s->m_pFireEffect->position().y, bar.minY() + bar.size.height * 0.1f, 0.01);
}

TEST_F(MonkeyTest, LoadsSweepAcrossFromTheirSideAndDynamiteComesInAboutOneInFour) {
    bootToMonkey();
    MonkeyScene* s = game();
    waitForRest();
    // Before the first catch every load hangs from the top centre.
    for (int i = 0; i < 20; ++i) {
        s->MonkeyReset();
        EXPECT_EQ(s->m_nTopIndex, 0);
    }
    s->m_bGameStart = true;
    int dynamite = 0;
    std::set<int> pivots;
    constexpr int kResets = 4000;
    engine::Random::shared().seed(20261223);
    for (int i = 0; i < kResets; ++i) {
        s->MonkeyReset();
        dynamite += MonkeyScene::kLoadKinds[s->m_nMonkeyType].dynamite;
        pivots.insert(s->m_nTopIndex);
    }
    // 4/10 drawn as dynamite, of which 145/256 stay: 22.7 percent.
    EXPECT_NEAR(dynamite, kResets * 0.4 * 145 / 256, 80);
    EXPECT_EQ(pivots, (std::set<int>{0, 1, 2}));

    // One sweep: 180 degrees in 3 s to the other side, then the next load.
    s->CreateMonkey(4);
    swing()->stopAllActions();
    engine::Random::shared().seed(7);
    s->MonkeyReset();
    const int kind = s->m_nMonkeyType;
    const float start = MonkeyScene::kLoadKinds[kind].startRotation;
    driver->frames(90);
    EXPECT_NEAR(swing()->rotation(), 0, 1e-3);
    driver->frames(89);
    EXPECT_NEAR(swing()->rotation(), -start * 89 / 90, 1e-2);
    logLines();
    driver->frames(1);
    EXPECT_EQ(swing()->rotation(), MonkeyScene::kLoadKinds[s->m_nMonkeyType].startRotation);
    EXPECT_TRUE(anyStartsWith(logLines(), "m_nTopIndex = "));
}

TEST_F(MonkeyTest, TheClockTicksOncePerSecondOfFramesAndDropsWhatIsBeyond) {
    bootToMonkey();
    startPlaying();
    engine::director().frame(0.1);
    game()->m_fSecondTimer = 0;
    auto stepAndRead = [&](double dt) {
        engine::director().frame(dt);
        return game()->m_pTimeLabel->text();
    };
    const int left = game()->m_nCountDown;
    EXPECT_EQ(stepAndRead(0.7), std::to_string(left));
    EXPECT_EQ(stepAndRead(0.7), std::to_string(left - 1));  // the 0.4 s beyond is dropped
    EXPECT_EQ(stepAndRead(0.7), std::to_string(left - 1));
    EXPECT_EQ(stepAndRead(3.5), std::to_string(left - 2));  // one tick at most per frame
}

TEST_F(MonkeyTest, TheCloudsCrossForEverAtTheirOwnSpeedsAndNewScenesGoOnWhereTheyWere) {
    MonkeyScene::m_bCloud1Back = MonkeyScene::m_bCloud2Back = false;
    bootToMonkey();
    MonkeyScene* s = game();
    const Vec2 start1 = s->m_pCloud1->position(), start2 = s->m_pCloud2->position();
    EXPECT_EQ(start1.x, kWindow.width + s->m_pCloud1->contentSize().width);
    EXPECT_TRUE(MonkeyScene::m_bCloud1Back);
    driver->seconds(10);
    // Halfway across for the first, a third for the second.
    const float span1 = start1.x + s->m_pCloud1->contentSize().width;
    const float span2 = start2.x + s->m_pCloud2->contentSize().width;
    EXPECT_NEAR(s->m_pCloud1->position().x, start1.x - span1 / 2, 0.5);
    EXPECT_NEAR(s->m_pCloud2->position().x, start2.x - span2 / 3, 0.5);
    EXPECT_EQ(s->m_pCloud1->position().y, start1.y);
    // Cloud 1 has crossed twice and started a third time; cloud 2 once.
    driver->seconds(30.5);
    EXPECT_LT(s->m_pCloud1->position().x, start1.x);
    EXPECT_GT(s->m_pCloud1->position().x, start1.x - span1 / 20);
    EXPECT_LT(s->m_pCloud2->position().x, start2.x - span2 / 3);

    // A new scene goes on from the flags the last one left: a cloud left drifting is put back at
    // the right edge first, one left on its way back drifts at once.
    MonkeyScene::m_bCloud1Back = true;
    MonkeyScene::m_bCloud2Back = false;
    auto next = MonkeyScene::scene();
    EXPECT_FALSE(MonkeyScene::m_bCloud1Back);
    EXPECT_TRUE(MonkeyScene::m_bCloud2Back);
}

TEST_F(MonkeyTest, TheFireworksGoOffOncePerScene) {
    bootToMonkey();
    MonkeyScene* s = game();
    s->GameWin();
    driver->seconds(0.5);
    EXPECT_EQ(s->m_nWinIndex, 6);
    EXPECT_GT(s->m_pWinEffect5->particleCount(), 0u);
    driver->seconds(1.5);
    s->GameWin();
    driver->seconds(1);
    EXPECT_EQ(s->m_nWinIndex, 7);
    for (engine::ParticleEffect* fx :
         {s->m_pWinEffect1, s->m_pWinEffect2, s->m_pWinEffect3, s->m_pWinEffect4, s->m_pWinEffect5})
        EXPECT_FALSE(fx->isActive());
}

}  // namespace
}  // namespace game::testing
