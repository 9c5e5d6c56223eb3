/*
 * Steps particle effects in a test scene and checks how many particles exist, where they are and
 * which quads they draw. The driver advances time in frames of 1/60 s, so a rate of 60 means one
 * birth a frame. One helper config leaves emission as the only thing that changes the count,
 * another makes random draws matter; an effect is then added to the scene, stepped, and read
 * directly or through a draw list. Frame and picture names are resolved when an effect is created,
 * so the assets have to be set before that.
 */
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/Random.h"
#include "engine/core/TreeDump.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/engine/core/MemoryAssets.h"

namespace engine::testing {
namespace {

// A 128 x 128 atlas with a 64 x 64 star trimmed to its 32 x 32 middle, and a spark picture.
class ParticleAssets : public MemoryAssets {
  public:
    ParticleAssets() {
        atlas = make<Texture>("atlas.png", 128, 128, nullptr);
        // The stored part lies at 8, 8 in the atlas and sits 16 points in from each edge of the
        // full star, as (64 - 32) / 2 = 16. An atlas position other than zero makes an ignored
        // offset visible in the texture coordinates.
        frames["star.png"] = SpriteFrame{"star.png", atlas, {8, 8, 32, 32}, {64, 64}, {16, 16}};
        pictures["spark.png"] = {64, 64};
    }
    // Kept so that a test can compare a quad's texture with it by pointer.
    RefPtr<Texture> atlas;
};

// Motionless, long-lived particles: only emission changes the count.
ParticleConfig still(float rate, int max = 1000, double duration = -1, float life = 100) {
    ParticleConfig c;
    c.emissionRate = rate;
    c.maxParticles = max;
    c.duration = float(duration);
    // The default of 100 s outlasts the runs that use it, so no death hides a wrong number of
    // births.
    c.life = life;
    c.speed = 0;
    return c;
}

// Every random draw matters to the outcome.
ParticleConfig busy() {
    ParticleConfig c;
    c.shape = EmitterShape::Circle;
    c.emitterRadius = 20;
    c.emissionRate = 90;
    c.life = 1;
    // Lives range from 0.5 to 1.5 s, so in a run longer than 0.5 s particles can die as well as be
    // born.
    c.lifeVariance = 0.5f;
    c.speed = 150;
    c.speedVariance = 60;
    c.angleVariance = 180;
    c.gravity = {0, -100};
    c.radialAccel = 20;
    c.radialAccelVariance = 10;
    c.tangentialAccelVariance = 30;
    c.startColorVariance = {0.5f, 0.5f, 0.5f, 0};
    c.startSizeVariance = 8;
    c.startSpinVariance = 90;
    return c;
}

class ParticleEffectTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The assets in use are global and now point at a member of this fixture.
        setAssets(&mem);
    }
    void TearDown() override {
        // Undone before the fixture and its assets are destroyed, so the global pointer never
        // dangles.
        setAssets(nullptr);
        CoreTest::TearDown();
    }
    // The returned reference keeps the effect alive after it leaves the scene, which tests rely on
    // when they remove it and then read its count.
    RefPtr<ParticleEffect> added(const ParticleConfig& c) {
        auto e = ParticleEffect::create(c);
        scene->addChild(e);
        return e;
    }
    DrawList drawn() {
        DrawList list;
        // No outer transform and full opacity, so quad corners come out in scene coordinates and
        // alpha comes from the nodes and particles alone.
        scene->visit(list, Affine{}, 255);
        return list;
    }
    ParticleAssets mem;
};

struct EmissionCase {
    const char* what;
    float rate;
    int max;
    double duration;
    int frames;
    size_t expected;
};

TEST_F(ParticleEffectTest, EmitsAtItsRateUntilFullOrOutOfTime) {
    // At 30 a second each frame earns half a particle, so the fraction must carry over or none
    // would ever appear. At 600 it is 10 a frame, or 300 in 30 frames. A maximum of 0 means no
    // particles, not no limit. A duration of 0.01 s is shorter than one frame, and only that part
    // counts: 600 x 0.01 = 6, not 10.
    const EmissionCase cases[] = {
        {"half a particle a frame", 30, 1000, -1, 60, 30},
        {"several a frame", 600, 1000, -1, 30, 300},
        {"held at the maximum", 600, 50, -1, 30, 50},
        {"no maximum", 600, 0, -1, 30, 0},
        {"no rate", 0, 100, -1, 60, 0},
        {"a 0.3 s duration", 100, 1000, 0.3, 60, 30},
        {"a duration inside one frame", 600, 1000, 0.01, 10, 6},
    };
    for (const EmissionCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = added(still(c.rate, c.max, c.duration));
        driver->frames(c.frames);
        EXPECT_EQ(e->particleCount(), c.expected);
        // Taken out so that effects from earlier cases do not run on beside the next one.
        e->removeFromParent();
    }
}

TEST_F(ParticleEffectTest, DurationEndsEmissionOnTheFrameItIsReached) {
    auto e = added(still(60, 1000, 0.3));
    // 0.3 s is 18 frames. After 17 the effect still runs, and the 18th must end it although 0.3
    // has no exact binary form; rounding must not let a 19th particle in.
    driver->frames(17);
    EXPECT_TRUE(e->isActive());
    driver->frames(1);
    EXPECT_FALSE(e->isActive());
    EXPECT_EQ(e->particleCount(), 18u);
    driver->frames(30);
    EXPECT_EQ(e->particleCount(), 18u);
}

TEST_F(ParticleEffectTest, StopLetsTheParticlesInFlightLiveOutTheirLives) {
    auto e = added(still(60, 1000, -1, 0.5f));
    driver->frames(20);
    const size_t before = e->particleCount();
    ASSERT_GT(before, 0u);
    e->stop();
    EXPECT_FALSE(e->isActive());
    EXPECT_EQ(e->particleCount(), before);
    // A life of 0.5 s is 30 frames. After 29 more the newest particle is about 0.483 s old, and in
    // between the count may only fall.
    for (int i = 0; i < 29; ++i) {
        driver->frames(1);
        EXPECT_LE(e->particleCount(), before);
    }
    EXPECT_GT(e->particleCount(), 0u);  // the newest one is not 0.5 s old yet
    // Two frames rather than one, so the newest particle is clearly past 0.5 s and rounding cannot
    // decide the result.
    driver->frames(2);
    EXPECT_EQ(e->particleCount(), 0u);
}

TEST_F(ParticleEffectTest, RestartDropsEveryParticleAndEmitsForTheWholeDurationAgain) {
    auto e = added(still(60, 1000, 0.5));
    driver->frames(60);
    ASSERT_FALSE(e->isActive());
    ASSERT_EQ(e->particleCount(), 30u);
    e->restart();
    EXPECT_TRUE(e->isActive());
    EXPECT_EQ(e->particleCount(), 0u);
    driver->frames(60);
    // Again 0.5 s at 60 a second gives 30. A total of 60 would mean that the old particles had
    // survived the restart.
    EXPECT_EQ(e->particleCount(), 30u);
    EXPECT_FALSE(e->isActive());
}

TEST_F(ParticleEffectTest, StoppedEffectWaitsForARestartThenEmitsForItsNewDuration) {
    // How the game keeps its fireworks: made, stopped at once, given a duration, added.
    auto e = ParticleEffect::create(still(60));
    e->stop();
    e->setDuration(1);
    scene->addChild(e);
    driver->frames(30);
    // Entering the scene does not start a stopped effect.
    EXPECT_EQ(e->particleCount(), 0u);
    e->restart();
    driver->frames(90);
    // The 90 frames last 1.5 s, but the duration of 1 s replaces the endless one of the config and
    // ends emission at 60.
    EXPECT_EQ(e->particleCount(), 60u);
    nlohmann::json entry = dumpTree(*e);
    EXPECT_EQ(entry["type"], "ParticleEffect");
    EXPECT_EQ(entry["active"], false);
    EXPECT_EQ(entry["particles"], 60);
}

TEST_F(ParticleEffectTest, StepsOnlyWhileInTheRunningScene) {
    auto e = ParticleEffect::create(still(60));
    driver->frames(10);
    EXPECT_EQ(e->particleCount(), 0u);
    scene->addChild(e);
    driver->frames(10);
    EXPECT_EQ(e->particleCount(), 10u);
    // Removal with cleanup ends the schedule; adding it again must bring it back.
    e->removeFromParent();
    driver->frames(10);
    // Out of the scene the effect is frozen: it neither gains particles nor loses those it had.
    EXPECT_EQ(e->particleCount(), 10u);
    scene->addChild(e);
    driver->frames(10);
    // Adding it again carries on from the 10 it held instead of starting over.
    EXPECT_EQ(e->particleCount(), 20u);
}

TEST_F(ParticleEffectTest, SameSeedGivesTheSameParticlesAndLeavesTheSharedRandomAlone) {
    // Taken before any effect exists, so creating one must not draw from the shared generator
    // either.
    const uint64_t sharedBefore = Random::shared().state();
    auto a = added(busy());
    auto b = added(busy());
    auto c = added(busy());
    // Set before the first frame, while no particle has been born from the default seed.
    c->setSeed(7);
    driver->frames(45);
    EXPECT_EQ(Random::shared().state(), sharedBefore);

    ASSERT_GT(a->particleCount(), 20u);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    // A different count is already proof of a difference; otherwise the positions are compared
    // index by index, as far as both lists reach.
    bool differsFromOtherSeed = a->particleCount() != c->particleCount();
    for (size_t i = 0; i < a->particleCount(); ++i) {
        const auto& pa = a->particles()[i];
        const auto& pb = b->particles()[i];
        EXPECT_EQ(pa.position, pb.position);
        EXPECT_EQ(pa.color, pb.color);
        EXPECT_EQ(pa.size, pb.size);
        if (i < c->particleCount() && !(pa.position == c->particles()[i].position))
            differsFromOtherSeed = true;
    }
    EXPECT_TRUE(differsFromOtherSeed);
}

TEST_F(ParticleEffectTest, ParticlesStartInsideTheirEmitterShape) {
    struct Case {
        EmitterShape shape;
        Size box;
        float radius;
        float maxX, maxY, maxLength;
    };
    // The point case sets a box and a radius too, and both must be ignored. A box is centred on
    // the emitter, so a width of 100 allows 50 to each side. The length limit of 1e9 switches that
    // check off for boxes, while for the circle it rules out the corners of the enclosing square.
    const Case cases[] = {
        {EmitterShape::Point, {100, 100}, 100, 0, 0, 0},
        {EmitterShape::Box, {100, 20}, 0, 50, 10, 1e9f},
        {EmitterShape::Box, {80, 0}, 0, 40, 0, 1e9f},
        {EmitterShape::Circle, {}, 30, 30, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.shape));
        // 6000 a second gives 100 particles in the single frame below, and with a speed of 0 they
        // stay where they were born.
        ParticleConfig config = still(6000);
        config.shape = c.shape;
        config.emitterSize = c.box;
        config.emitterRadius = c.radius;
        auto e = added(config);
        driver->frames(1);
        ASSERT_EQ(e->particleCount(), 100u);
        float widest = 0;
        for (const auto& p : e->particles()) {
            EXPECT_LE(std::fabs(p.position.x), c.maxX + 1e-4f);
            EXPECT_LE(std::fabs(p.position.y), c.maxY + 1e-4f);
            EXPECT_LE(std::hypot(p.position.x, p.position.y), c.maxLength + 1e-4f);
            widest = std::max(widest, std::fabs(p.position.x));
        }
        // Not all piled in the middle: the shape is used, not just bounded.
        EXPECT_GE(widest, c.maxX * 0.8f);
        e->removeFromParent();
    }
}

TEST_F(ParticleEffectTest, ParticlesFlyAlongTheirAngleAndBlendTowardsTheirEnd) {
    // With a maximum of 1 the first particle blocks further births while it lives, so index 0 is
    // the same particle throughout.
    ParticleConfig c = still(60, 1);
    c.speed = 120;
    c.angle = 90;
    c.life = 1;
    c.startColor = {1, 0, 0, 1};
    c.endColor = ParticleColor{0, 0, 1, 0};
    c.startSize = 40;
    c.endSize = 0;
    auto e = added(c);
    driver->frames(31);  // born in the first frame, then 30 steps: half its life
    ASSERT_EQ(e->particleCount(), 1u);
    const auto& p = e->particles()[0];
    // Half a second at 120 points a second is 60, straight up at 90 degrees. Colour and size are
    // halfway to their end as well: red 1 to 0 gives 0.5, size 40 to 0 gives 20.
    expectNear(p.position, {0, 60});
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(p.size, 20, 1e-2f);

    // Gravity bends the path down.
    ParticleConfig falling = c;
    falling.angle = 0;
    falling.gravity = {0, -240};
    auto f = added(falling);
    driver->frames(31);
    ASSERT_EQ(f->particleCount(), 1u);
    EXPECT_NEAR(f->particles()[0].position.x, 60, 1e-2f);
    // Exact physics gives 240 x 0.5 x 0.5 / 2 = 30 points down. The looser bound leaves room for
    // the error of moving in frame steps.
    EXPECT_LT(f->particles()[0].position.y, -25);
}

TEST_F(ParticleEffectTest, WithoutEndValuesEachParticleKeepsWhatItWasBornWith) {
    ParticleConfig c = busy();
    c.maxParticles = 1;
    auto e = added(c);
    driver->frames(1);
    ASSERT_EQ(e->particleCount(), 1u);
    // A copy, not a reference, because the effect goes on to change its particles while it is
    // stepped.
    const ParticleEffect::Particle born = e->particles()[0];
    driver->frames(20);
    // After 21 frames, 0.35 s, even the shortest life of 0.5 s is not over, so this is still the
    // particle copied above.
    ASSERT_EQ(e->particleCount(), 1u);
    const ParticleEffect::Particle& later = e->particles()[0];
    EXPECT_EQ(later.color, born.color);
    EXPECT_EQ(later.size, born.size);
    EXPECT_EQ(later.spin, born.spin);
    EXPECT_NE(later.position, born.position);
}

TEST_F(ParticleEffectTest, DrawsOneQuadPerVisibleParticleThroughTheNodesTransform) {
    ParticleConfig c = still(60);
    c.startSize = 20;
    c.blend = BlendMode::Normal;
    auto e = added(c);
    e->setPosition(100, 200);
    e->setScale(0.5f);
    driver->frames(3);
    DrawList list = drawn();
    ASSERT_EQ(list.quads.size(), 3u);
    for (const Quad& q : list.quads) {
        ASSERT_NE(q.texture, nullptr);  // the built-in dot
        EXPECT_EQ(q.blend, BlendMode::Normal);
        // A size of 20 at scale 0.5 is 10 points around 100, 200, so the corners lie 5 away on
        // each axis. Corner 0 is the bottom left and corner 3 the top right.
        EXPECT_FLOAT_EQ(q.v[0].x, 95);
        EXPECT_FLOAT_EQ(q.v[0].y, 195);
        EXPECT_FLOAT_EQ(q.v[3].x, 105);
        EXPECT_FLOAT_EQ(q.v[3].y, 205);
        EXPECT_EQ(q.v[0].color.a, 255);
    }
    e->setOpacity(128);
    EXPECT_EQ(drawn().quads[0].v[0].color.a, 128);
    e->setVisible(false);
    EXPECT_TRUE(drawn().quads.empty());
}

TEST_F(ParticleEffectTest, FadedOutOrShrunkParticlesAreNotDrawn) {
    ParticleConfig c = still(60);
    c.startColor.a = 0;
    auto clear = added(c);
    // Reset so that the second effect is hidden by its size alone and not by the clear colour as
    // well.
    c = still(60);
    c.startSize = 0;
    auto tiny = added(c);
    driver->frames(5);
    // All ten are alive, so the empty draw list comes from skipping them and not from a lack of
    // particles.
    EXPECT_EQ(clear->particleCount() + tiny->particleCount(), 10u);
    EXPECT_TRUE(drawn().quads.empty());
}

TEST_F(ParticleEffectTest, ParticlesShowTheirFrameOrPictureAndFallBackToTheDot) {
    ParticleConfig c = still(60);
    c.startSize = 40;
    c.startSpin = 90;

    c.frame = "star.png";
    auto star = added(c);
    EXPECT_EQ(star->imageName(), "star.png");
    driver->frames(1);
    DrawList list = drawn();
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].texture, mem.atlas.get());
    // Only the stored middle half of the 64-point star, so 20 of the 40 points, turned a quarter
    // clockwise: the bottom-left corner lands top-left.
    EXPECT_FLOAT_EQ(list.quads[0].v[0].x, -10);
    EXPECT_FLOAT_EQ(list.quads[0].v[0].y, 10);
    EXPECT_FLOAT_EQ(list.quads[0].v[0].u, 8.0f / 128);
    // Texture rows count from the top, so the bottom edge of the stored part is 8 + 32 = 40.
    EXPECT_FLOAT_EQ(list.quads[0].v[0].v, 40.0f / 128);
    // Removed so that the quad count at the end of the test covers the dot alone.
    star->removeFromParent();

    c.frame = "nowhere.png";
    c.picture = "spark.png";
    LogBuffer::shared().drain();
    // Created but never added to the scene, since only the choice of image matters here.
    auto spark = ParticleEffect::create(c);
    EXPECT_EQ(spark->imageName(), "spark.png");
    // The missing frame is reported even though the picture then takes its place.
    EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);

    c.picture = "missing.png";
    auto dot = added(c);
    // With neither a frame nor a picture the name is empty, yet a texture is still drawn with.
    EXPECT_EQ(dot->imageName(), "");
    driver->frames(1);
    ASSERT_EQ(drawn().quads.size(), 1u);
    EXPECT_NE(drawn().quads[0].texture, nullptr);
}

TEST_F(ParticleEffectTest, MissingDescriptionGivesAnEffectThatNeverDraws) {
    mem.descriptions["Fire.plist"] = std::make_shared<const ParticleConfig>(still(60));
    auto fire = ParticleEffect::create("Fire.plist");
    ASSERT_NE(fire->config(), nullptr);
    EXPECT_EQ(fire->file(), "Fire.plist");

    // A missing description still gives an effect, with a null config, so callers can use it
    // without a check. The calls below must all be harmless on it, and restart must not make it
    // active.
    auto e = ParticleEffect::create("nowhere.plist");
    EXPECT_EQ(e->config(), nullptr);
    scene->addChild(e);
    e->setDuration(1);
    e->restart();
    e->stop();
    e->restart();
    driver->frames(30);
    EXPECT_FALSE(e->isActive());
    EXPECT_EQ(e->particleCount(), 0u);
    EXPECT_TRUE(drawn().quads.empty());
    nlohmann::json entry = dumpTree(*e);
    EXPECT_EQ(entry["active"], false);
    EXPECT_EQ(entry["particles"], 0);

    // With no assets set at all, creation must also return an effect and log one line instead of
    // using the null pointer.
    setAssets(nullptr);
    LogBuffer::shared().drain();
    auto orphan = ParticleEffect::create("Fire.plist");
    EXPECT_EQ(orphan->config(), nullptr);
    EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);
}

}  // namespace
}  // namespace engine::testing
