// The game on the device path twice, in step: once with ASTC textures, once on a context without
// the extension, which must fall back to the PNGs. Every scene's screenshot of the first keeps
// 40 dB against the second's.
#include <cstdlib>
#include <memory>

#include "tests/game/bot/BotFixture.h"
#include "tools/assetbuild/Astc.h"
#include "tools/assetbuild/Png.h"

namespace game::bot {
namespace {

using nlohmann::json;

bool logHas(const json& snap, const std::string& text) {
    for (const json& line : snap["log"])
        if (line.get<std::string>().find(text) != std::string::npos)
            return true;
    return false;
}

class TextureFormatTest : public BotTest {
  protected:
    void SetUp() override {
        BotTest::SetUp();
        std::vector<std::string> more = {"--decode-ahead"};
        for (int n = 1; n <= 4; ++n)
            more.insert(more.end(), {"--set", "Stage" + std::to_string(n) + "State=1"});
        astc_ = std::make_unique<Bot>(gameExecutable(), args(more));
        // Mesa takes the extension away from every context of the child it starts with this.
        setenv("MESA_EXTENSION_OVERRIDE", "-GL_KHR_texture_compression_astc_ldr", 1);
        // A folder of its own: a second game on the first one's would show the no-saving sign.
        more.insert(more.end(), {"--data", temp_.str() + "/png-data"});
        png_ = std::make_unique<Bot>(gameExecutable(), args(more));
        unsetenv("MESA_EXTENSION_OVERRIDE");
        ASSERT_TRUE(astc_->running() && png_->running());
    }

    // The same command to both games.
    void both(const std::string& command) {
        for (Bot* b : {astc_.get(), png_.get()})
            ASSERT_EQ(b->send(command)["ok"], true) << command;
    }
    void bothTap(const std::string& node) {
        for (Bot* b : {astc_.get(), png_.get()})
            ASSERT_TRUE(b->tapNode(node)) << node;
    }
    void bothReach(const std::string& scene) {
        for (Bot* b : {astc_.get(), png_.get()})
            ASSERT_TRUE(b->waitForScene(scene)) << scene;
    }

    static constexpr double kMaxPngBytes = 100.0 * 1024 * 1024;
    static constexpr double kMaxAstcBytes = 64.0 * 1024 * 1024;

    void compareShots(const std::string& scene) {
        SCOPED_TRACE(scene);
        // What a scene holds on the GPU, the scene before it let go of.
        EXPECT_LE(png_->snapshot()["textures"]["bytes"].get<double>(), kMaxPngBytes);
        EXPECT_LE(astc_->snapshot()["textures"]["bytes"].get<double>(), kMaxAstcBytes);
        std::string a = temp_.str() + "/" + scene + "-astc.png";
        std::string p = temp_.str() + "/" + scene + "-png.png";
        ASSERT_EQ(astc_->send("shot " + a)["ok"], true);
        ASSERT_EQ(png_->send("shot " + p)["ok"], true);
        assetbuild::Image ia, ip;
        std::string why;
        ASSERT_TRUE(assetbuild::readPng(a, ia, why)) << why;
        ASSERT_TRUE(assetbuild::readPng(p, ip, why)) << why;
        EXPECT_GE(assetbuild::psnr(ia, ip), assetbuild::kMinAstcPsnr);
    }

    std::unique_ptr<Bot> astc_, png_;
};

TEST_F(TextureFormatTest, EverySceneLooksTheSameWithAstcAsWithPng) {
    both("frames 1");
    EXPECT_TRUE(logHas(astc_->snapshot(), "pictures as ASTC textures"));
    EXPECT_TRUE(logHas(png_->snapshot(), "pictures as PNG textures"));
    compareShots("loading");
    bothReach("MainScene");
    both("wait 1");

    json a = astc_->snapshot(), p = png_->snapshot();
    // Every picture was decoded by the preload, but only what the title draws is on the GPU.
    EXPECT_EQ(p["textures"]["count"], a["textures"]["count"]);
    EXPECT_LT(p["textures"]["bytes"].get<double>(), kMaxPngBytes);
    EXPECT_LT(a["textures"]["bytes"].get<double>(), kMaxAstcBytes);
    EXPECT_GT(a["draw"]["textureSwitches"].get<int>(), 0);
    compareShots("title");

    bothTap("m_pStartItem");
    bothReach("MapScene");
    compareShots("map");

    const char* stages[] = {"RabbitScene", "FruitScene", "LittleGirl", "MonkeyScene", "Bear"};
    for (int n = 1; n <= 5; ++n) {
        bothTap("m_pStageItem" + std::to_string(n));
        bothReach(stages[n - 1]);
        both("wait 0.5");
        compareShots(stages[n - 1]);
        both("back");
        bothReach("MapScene");
    }
}

}  // namespace
}  // namespace game::bot
