/*
 * Exercises the object that ties search paths, texture cache, loader and atlases together, through
 * the global accessors the game uses. Creating a Resources makes it reachable through resources()
 * and assets(), and destroying it takes both away again. The second test follows a start-up: set
 * the folders, load a sheet, deliver it in a frame, register its atlas, then create sprites and
 * particles by bare file name.
 */
#include "engine/resources/Resources.h"

#include "ResourceFixture.h"
#include "engine/core/ParticleConfig.h"
#include "engine/core/Sprite.h"

namespace engine::testing {
namespace {

// The frame takes 40 by 30 on the sheet but states an original size of 50 by 36, so a test can
// tell which of the two a sprite reports.
const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>texture</key><string>stage1.png</string>
  <key>width</key><integer>64</integer>
  <key>height</key><integer>32</integer>
  <key>frames</key><dict>
    <key>tuzi_yanjing.png</key><dict>
      <key>x</key><integer>0</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>40</integer><key>h</key><integer>30</integer>
      <key>originalWidth</key><integer>50</integer><key>originalHeight</key><integer>36</integer>
      <key>offsetX</key><integer>5</integer><key>offsetY</key><integer>3</integer>
    </dict>
  </dict>
</dict></plist>
)";

class ResourcesTest : public ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        writePicture("stage1/stage1.png", 64, 32);
        writePicture("main/Default@2x.png", 12, 20);
        writeBytes("stage1/stage1.plist", kAtlas);
        writeBytes("UI/Fire.plist",
                   "<plist version=\"1.0\"><dict><key>emissionRate</key><integer>25</integer>"
                   "</dict></plist>");
    }
};

// Only the address of this renderer matters to the test, so both calls return empty values.
struct FakeText : TextRenderer {
    Size measure(const std::string&, const TextStyle&) override { return {}; }
    Image render(const std::string&, const TextStyle&) override { return {}; }
};

TEST_F(ResourcesTest, InstallsItselfAsTheTreesAssetsWhileItLives) {
    EXPECT_EQ(resources(), nullptr);
    {
        // The inner block ends this object's life before the last two checks.
        Resources res(root);
        EXPECT_EQ(resources(), &res);
        EXPECT_EQ(assets(), &res.assets());
        EXPECT_EQ(assets()->text(), nullptr);
        FakeText text;
        res.setTextRenderer(&text);
        EXPECT_EQ(assets()->text(), &text);
        // text is declared after res and so is destroyed first; clearing the pointer keeps res
        // from holding a dead address.
        res.setTextRenderer(nullptr);
    }
    EXPECT_EQ(resources(), nullptr);
    EXPECT_EQ(assets(), nullptr);
}

TEST_F(ResourcesTest, TheGameFindsPicturesFramesAndParticlesByBareName) {
    Resources res(root);
    res.setSearchPaths({"main", "stage1", "UI"});
    EXPECT_EQ(res.fullPath("stage1.plist"), pathOf("stage1/stage1.plist"));

    int loaded = 0;
    res.loadAsync("stage1.png", scene.get(), [&](Texture*) { ++loaded; });
    // Waiting finishes the read, but the callback runs only in the frame that follows.
    res.loader().waitIdle();
    director().frame(1.0 / 60);
    EXPECT_EQ(loaded, 1);
    ASSERT_TRUE(res.addAtlas("stage1.plist"));

    auto eye = Sprite::createFromFrame("tuzi_yanjing.png");
    EXPECT_EQ(eye->contentSize(), Size(50, 36));
    // The sprite shares the texture loaded above, which the cache knows by its bare name and not
    // by its path.
    EXPECT_EQ(eye->texture(), res.textures().find("stage1.png"));
    EXPECT_EQ(assets()->frame("nose.png"), nullptr);

    auto splash = Sprite::createFromFile("Default@2x.png");
    // The size is that of the file in pixels; the @2x in the name does not halve it.
    EXPECT_EQ(splash->contentSize(), Size(12, 20));

    auto fire = assets()->particles("Fire.plist");
    ASSERT_TRUE(fire);
    EXPECT_FLOAT_EQ(fire->emissionRate, 25);
    // A second request returns the same object, not a new parse of the file.
    EXPECT_EQ(assets()->particles("Fire.plist"), fire);
    size_t before = logCount();
    EXPECT_EQ(assets()->particles("Smoke.plist"), nullptr);
    EXPECT_EQ(logCount(), before + 1);
    EXPECT_EQ(logLines({"Smoke.plist", "not found"}), 1);
}

}  // namespace
}  // namespace engine::testing
