/*
 * Checks how plist text becomes a ParticleConfig, and that the shipped descriptions behave when
 * played. Small helpers build documents in memory, the parser turns them into a config or null,
 * and each test compares the result together with what was logged. The log is shared and emptied
 * on each read, so a count of lines covers only what happened since the read before. The last
 * tests load real asset files, put effects made from them into a scene and step it frame by frame.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/ParticleEffect.h"
#include "engine/resources/ParticleDescription.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/support/TreePaths.h"

namespace engine::testing {
namespace {

// The body is inserted as it is, without escaping, so it must already be the XML for the keys and
// values of one dict.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>";
}

// The value is passed as text so that tests can write what a float literal cannot, such as nan, or
// choose the notation, such as 2e9.
std::string real(const char* key, const char* value) {
    return std::string("<key>") + key + "</key><real>" + value + "</real>";
}

std::string sourceDir() {
    return tree::kSourceDir;
}

class ParticleDescriptionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log buffer outlives a single test, so lines left by an earlier one would spoil the
        // counts here.
        LogBuffer::shared().setEcho(false);
        LogBuffer::shared().clear();
    }
    std::vector<std::string> logged() { return LogBuffer::shared().drain(); }
};

TEST_F(ParticleDescriptionTest, ReadsEveryKey) {
    // Related values differ, for example gravityX 10 and gravityY -700, so two fields swapped by
    // the parser show up in the comparison. Integer and real nodes are both used, as either may
    // hold a number.
    auto c = parseParticleDescription(
        plist("<key>shape</key><string>box</string>" + real("emitterWidth", "70") +
              real("emitterHeight", "12") + real("emitterRadius", "5") +
              real("emissionRate", "160") + "<key>maxParticles</key><integer>80</integer>" +
              real("duration", "0.3") + real("life", "0.45") + real("lifeVariance", "0.15") +
              real("speed", "320") + real("speedVariance", "140") + real("angle", "45") +
              real("angleVariance", "70") + real("gravityX", "10") + real("gravityY", "-700") +
              real("radialAccel", "-25") + real("radialAccelVariance", "3") +
              real("tangentialAccel", "8") + real("tangentialAccelVariance", "2") +
              "<key>startColor</key><array><real>1</real><real>0.5</real><real>0.25</real>"
              "<real>0.75</real></array>"
              "<key>startColorVariance</key><array><real>0</real><real>0.1</real>"
              "<real>0.2</real></array>"
              "<key>endColor</key><array><real>1</real><real>0</real><real>0</real>"
              "<real>0</real></array>"
              "<key>endColorVariance</key><array><real>0.5</real><real>0.5</real>"
              "<real>0.5</real><real>0.5</real></array>" +
              real("startSize", "40") + real("startSizeVariance", "12") + real("endSize", "10") +
              real("endSizeVariance", "4") + real("startSpin", "15") +
              real("startSpinVariance", "30") + "<key>endSpin</key><integer>-90</integer>" +
              real("endSpinVariance", "45") + "<key>frame</key><string>star.png</string>" +
              "<key>picture</key><string>particle_spark.png</string>" +
              "<key>blend</key><string>normal</string>"),
        "full.plist");
    ASSERT_NE(c, nullptr);
    // An unknown key costs a log line, so silence also proves that each key above was recognised.
    EXPECT_TRUE(logged().empty());
    // Starts from the defaults and sets what the document sets, so the comparison at the end
    // covers the whole config at once.
    ParticleConfig want;
    want.shape = EmitterShape::Box;
    want.emitterSize = {70, 12};
    want.emitterRadius = 5;
    want.emissionRate = 160;
    want.maxParticles = 80;
    want.duration = 0.3f;
    want.life = 0.45f;
    want.lifeVariance = 0.15f;
    want.speed = 320;
    want.speedVariance = 140;
    want.angle = 45;
    want.angleVariance = 70;
    want.gravity = {10, -700};
    want.radialAccel = -25;
    want.radialAccelVariance = 3;
    want.tangentialAccel = 8;
    want.tangentialAccelVariance = 2;
    want.startColor = {1, 0.5f, 0.25f, 0.75f};
    want.startColorVariance = {0, 0.1f, 0.2f, 0};  // three channels leave alpha alone
    want.endColor = ParticleColor{1, 0, 0, 0};
    want.endColorVariance = {0.5f, 0.5f, 0.5f, 0.5f};
    want.startSize = 40;
    want.startSizeVariance = 12;
    want.endSize = 10;
    want.endSizeVariance = 4;
    want.startSpin = 15;
    want.startSpinVariance = 30;
    want.endSpin = -90;  // a negative integer survives the unsigned integer node
    want.endSpinVariance = 45;
    want.frame = "star.png";
    want.picture = "particle_spark.png";
    want.blend = BlendMode::Normal;
    // The comparison is exact: 0.3 read from text has to end up as the same float as the literal
    // 0.3f.
    EXPECT_TRUE(*c == want);
}

TEST_F(ParticleDescriptionTest, MissingKeysKeepTheDefaultsAndMissingEndsStayEmpty) {
    auto empty = parseParticleDescription(plist(""), "empty.plist");
    ASSERT_NE(empty, nullptr);
    // An empty dict is a valid description, not an error, and adds nothing to the defaults.
    EXPECT_TRUE(*empty == ParticleConfig{});

    auto starts = parseParticleDescription(
        plist(real("startSize", "10") + real("startSpin", "30") +
              "<key>startColor</key><array><real>1</real><real>0</real><real>0</real></array>"),
        "starts.plist");
    ASSERT_NE(starts, nullptr);
    // Three channels are enough for a colour; alpha then stays at its default of 1.
    EXPECT_EQ(starts->startColor, (ParticleColor{1, 0, 0, 1}));
    // An absent end value must stay distinguishable from zero: an end size of 0 shrinks a particle
    // to nothing, while an absent one lets it keep its starting size.
    EXPECT_FALSE(starts->endSize || starts->endSpin || starts->endColor);
    EXPECT_TRUE(logged().empty());
}

TEST_F(ParticleDescriptionTest, DurationOfMinusOneIsForEverWithoutComplaint) {
    auto c = parseParticleDescription(plist(real("duration", "-1")), "forever.plist");
    ASSERT_NE(c, nullptr);
    // Only -1 itself passes silently. Another negative duration, such as -5 in the clamping test
    // below, also becomes -1 but is logged.
    EXPECT_EQ(c->duration, -1.0f);
    EXPECT_TRUE(logged().empty());
}

// One faulty dict body, a test of the config that must still come out of it, and a text that the
// single log line has to contain.
struct BadValue {
    std::string body;
    std::function<bool(const ParticleConfig&)> check;
    const char* mentions;
};

TEST_F(ParticleDescriptionTest, AbsurdValuesAreClampedWithOneLogLine) {
    using C = const ParticleConfig&;
    // Two repairs are told apart here. A finite number out of range moves to the nearest bound, so
    // speed 1e30 becomes 1e6 and life -2 becomes 0. A value that is not a usable number, such as
    // nan, inf or a string, falls back to the default, so life becomes 1 and speed 100. Unknown
    // names for shape and blend also give the default.
    const BadValue cases[] = {
        {"<key>maxParticles</key><integer>-5</integer>", [](C c) { return c.maxParticles == 0; },
         "maxParticles"},
        {"<key>maxParticles</key><integer>999999999</integer>",
         [](C c) { return c.maxParticles == 10000; }, "maxParticles"},
        // The line gives the value read and the documented range, not an inner safety limit.
        {real("maxParticles", "2e9"), [](C c) { return c.maxParticles == 10000; },
         "maxParticles 2e+09 is outside 0 to 10000, clamped to 10000"},
        {real("emissionRate", "1e9"), [](C c) { return c.emissionRate == 100000; }, "emissionRate"},
        {real("life", "-2"), [](C c) { return c.life == 0; }, "life"},
        {real("lifeVariance", "-1"), [](C c) { return c.lifeVariance == 0; }, "lifeVariance"},
        {real("startSize", "-3"), [](C c) { return c.startSize == 0 && !c.endSize; }, "startSize"},
        {real("duration", "-5"), [](C c) { return c.duration == -1; }, "duration"},
        {real("life", "nan"), [](C c) { return c.life == 1; }, "life"},
        {real("speed", "1e30"), [](C c) { return c.speed == 1e6f; }, "speed"},
        {"<key>startSize</key><string>big</string>", [](C c) { return c.startSize == 32; },
         "startSize"},
        {"<key>startColor</key><array><real>2</real><real>-1</real><real>0.5</real></array>",
         [](C c) {
             // Channels are clamped one by one: 2 becomes 1, -1 becomes 0, 0.5 is kept and the
             // absent alpha stays 1. The two-channel array in the next case is dropped as a whole
             // instead.
             return c.startColor == ParticleColor{1, 0, 0.5f, 1};
         },
         "startColor"},
        {"<key>startColor</key><array><real>0</real><real>0</real></array>",
         [](C c) { return c.startColor == ParticleColor{}; }, "startColor"},
        {"<key>shape</key><string>triangle</string>",
         [](C c) { return c.shape == EmitterShape::Point; }, "triangle"},
        {"<key>blend</key><string>multiply</string>",
         [](C c) { return c.blend == BlendMode::Additive; }, "multiply"},
        {real("lif", "2"), [](C c) { return c.life == 1; }, "lif"},
        // Several problems in one file still make one line.
        {real("life", "-1") + real("speed", "inf") + real("bogus", "1"),
         [](C c) { return c.life == 0 && c.speed == 100; }, "bogus"},
    };
    for (const BadValue& bad : cases) {
        SCOPED_TRACE(bad.body);
        auto c = parseParticleDescription(plist(bad.body), "bad.plist");
        // A bad value never costs the whole description; null is kept for input that is no
        // description at all.
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(bad.check(*c));
        auto lines = logged();
        // Exactly one line for each document, however many problems it has, so a broken file
        // cannot flood the log.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("bad.plist"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(bad.mentions), std::string::npos) << lines[0];
    }
}

TEST_F(ParticleDescriptionTest, SomethingThatIsNotADescriptionGivesNullAndOneLogLine) {
    // In order: no bytes, XML cut off in the middle, an array as root, a string as root that
    // merely says dict, a binary plist header with nothing usable behind it, and plain text. The
    // last case gives its length, 65, because a string built from the bare literal would end at
    // the NUL.
    const std::string cases[] = {
        "",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>life</key>",
        "<plist version=\"1.0\"><array><real>1</real></array></plist>",
        "<plist version=\"1.0\"><string>dict</string></plist>",
        "bplist00\x01\x02\x03 truncated",
        "just some words",
        // libplist asserts on a NUL byte inside a string, as in this shape.
        std::string("<plist><dict><key>shape</key><string>box\0</string></dict></plist>", 65),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(parseParticleDescription(bytes, "broken.plist"), nullptr);
        auto lines = logged();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("broken.plist"), std::string::npos) << lines[0];
    }
}

TEST_F(ParticleDescriptionTest, ReadsFilesAndReportsAMissingOne) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("particles_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read back.
    std::ofstream(dir / "ok.plist") << plist(real("life", "3"));
    auto c = readParticleDescription((dir / "ok.plist").string());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->life, 3);

    EXPECT_EQ(readParticleDescription((dir / "none.plist").string()), nullptr);
    // On POSIX systems opening a folder can succeed and only reading from it fail, so this case
    // needs more than a check that the file opened.
    EXPECT_EQ(readParticleDescription(dir.string()), nullptr);  // a folder, not a file
    auto lines = logged();
    // One line for each of the two failed reads, and none for the good file.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("none.plist"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// The descriptions the game ships, played as the game plays them.
class ShippedEffectsTest : public CoreTest {
  protected:
    // Loads a shipped description and fails the test if the parser had anything to complain about,
    // so a misspelt key or an out-of-range value in an asset is caught here. It returns a value
    // and so cannot use the ASSERT macros; callers must check for null themselves.
    std::shared_ptr<const ParticleConfig> load(const std::string& name) {
        auto c = readParticleDescription(sourceDir() + "/assets/art/particles/" + name);
        EXPECT_NE(c, nullptr) << name;
        EXPECT_TRUE(LogBuffer::shared().drain().empty()) << name;
        if (c && !c->picture.empty()) {
            // Every picture a description names is drawn by us.
            std::string stem = c->picture.substr(0, c->picture.rfind('.'));
            // The description names a png while the source art is an svg with the same stem:
            // particle_spark.png needs particle_spark.svg.
            EXPECT_TRUE(
                std::filesystem::exists(sourceDir() + "/assets/art/pictures/UI/" + stem + ".svg"))
                << c->picture;
        }
        return c;
    }
};

TEST_F(ShippedEffectsTest, WinFireworksBurstInManyColoursAndDieOut) {
    auto c = load("WinEffect.plist");
    ASSERT_NE(c, nullptr);
    // The spread of the three colour channels together is what makes the bursts differ in colour.
    EXPECT_GT(c->startColorVariance.r + c->startColorVariance.g + c->startColorVariance.b, 0.5f);
    auto e = ParticleEffect::create(c);
    // Stopped before it enters the scene, so that emission begins with the restart and lasts for
    // the one second set here.
    e->stop();
    e->setDuration(1);
    scene->addChild(e);
    e->restart();
    driver->frames(30);
    EXPECT_GT(e->particleCount(), 50u);
    // Frames 31 to 60 complete the second, which ends emission.
    driver->frames(30);
    EXPECT_FALSE(e->isActive());
    // The last particle was born by now and lives for life plus lifeVariance at most; the extra
    // 0.1 s absorbs rounding.
    driver->seconds(c->life + c->lifeVariance + 0.1);
    EXPECT_EQ(e->particleCount(), 0u);
}

TEST_F(ShippedEffectsTest, FireFlashesAndTheMapFlameKeepsBurning) {
    auto fire = load("Fire.plist");
    auto flame = load("huoyan.plist");
    ASSERT_TRUE(fire && flame);
    auto spark = ParticleEffect::create(fire);
    spark->setDuration(0.3);
    auto burning = ParticleEffect::create(flame);
    scene->addChild(spark);
    scene->addChild(burning);
    driver->seconds(0.3);
    EXPECT_GT(spark->particleCount(), 10u);
    // Emission is over while particles are still in flight, so being inactive does not mean being
    // empty.
    EXPECT_FALSE(spark->isActive());
    driver->seconds(fire->life + fire->lifeVariance);
    EXPECT_EQ(spark->particleCount(), 0u);

    driver->seconds(10);
    EXPECT_TRUE(burning->isActive());
    EXPECT_GT(burning->particleCount(), 20u);
    // Staying below the maximum shows that births and deaths balance by themselves. At the limit
    // new particles would have to wait for old ones to die.
    EXPECT_LT(burning->particleCount(), size_t(flame->maxParticles));
}

}  // namespace
}  // namespace engine::testing
