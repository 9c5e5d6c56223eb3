// The standard PNG test images (PngSuite, from Debian's libspng sources, see
// tools/fetch-libspng-source.sh), each loaded as the game loads its pictures: by the background
// loader, decoded ahead of drawing.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <variant>

#include "ResourceFixture.h"
#include "engine/resources/TextureLoader.h"
#include "tests/support/TreePaths.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSuite = fs::path(tree::kSourceDir) / "tests/fixtures/pngsuite";

class PngSuiteTest : public ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        paths.setRoot(kSuite.string());
        for (const auto& entry : fs::directory_iterator(kSuite))
            if (entry.path().extension() == ".png")
                files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
    }

    // Every file through the loader, as the loading scene asks; the texture each completed with.
    std::map<std::string, Texture*> loadAll(bool decodeAhead) {
        TextureLoader loader(paths, cache);
        loader.setDecodeAhead(decodeAhead);
        std::map<std::string, Texture*> done;
        for (const std::string& f : files)
            loader.loadAsync(f, nullptr, [&done, f](Texture* t) { done.emplace(f, t); });
        loader.waitIdle();
        for (int frame = 0; frame < 100 && loader.pending() > 0; ++frame)
            director().frame(1.0 / 60);
        return done;
    }

    // File names starting with 'x' are the suite's broken ones.
    static bool broken(const std::string& file) { return file[0] == 'x'; }

    SearchPaths paths;
    TextureCache cache{paths};
    std::vector<std::string> files;
};

TEST_F(PngSuiteTest, EveryValidPictureDecodesToItsHeaderSize) {
    std::map<std::string, Texture*> done = loadAll(true);
    ASSERT_EQ(done.size(), 175u);
    int valid = 0;
    for (const auto& [file, texture] : done) {
        if (broken(file))
            continue;
        SCOPED_TRACE(file);
        ++valid;
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(logLines({file}), 0);
        ASSERT_TRUE(texture->hasPendingPixels());
        Image img = std::get<Image>(texture->takePixels());
        Image whole = std::get<Image>(texture->source()());
        EXPECT_EQ(whole.width, texture->width());
        EXPECT_EQ(whole.height, texture->height());
        EXPECT_EQ(whole.rgba.size(), size_t(whole.width) * size_t(whole.height) * 4);
        // Ahead of time, a picture of one colour comes as that one pixel.
        if (img.width == 1 && img.height == 1 && whole.rgba.size() > 4) {
            for (size_t i = 0; i < whole.rgba.size(); i += 4)
                ASSERT_TRUE(
                    std::equal(img.rgba.begin(), img.rgba.end(), whole.rgba.begin() + long(i)));
        } else {
            EXPECT_EQ(img.rgba, whole.rgba);
        }
    }
    EXPECT_EQ(valid, 161);
}

TEST_F(PngSuiteTest, EveryBrokenPictureCompletesAndAllButTheHarmlessOnesLogALineNamingIt) {
    // The only broken picture that decodes: the checksum of its last data chunk is wrong, but the
    // image is whole before the decoder gets there.
    const std::set<std::string> decodes = {"xcsn0g01.png"};
    // The header-only path (headless) also takes those whose damage lies behind the header.
    const std::set<std::string> headerReads = {"xcsn0g01.png", "xhdn0g08.png", "xdtn0g01.png"};
    for (bool decodeAhead : {true, false}) {
        SCOPED_TRACE(decodeAhead ? "decoded ahead" : "header only");
        LogBuffer::shared().clear();
        cache.clear();
        std::map<std::string, Texture*> done = loadAll(decodeAhead);
        ASSERT_EQ(done.size(), 175u);
        int refused = 0;
        for (const auto& [file, texture] : done) {
            if (!broken(file))
                continue;
            SCOPED_TRACE(file);
            bool taken = (decodeAhead ? decodes : headerReads).count(file) > 0;
            refused += !taken;
            EXPECT_EQ(texture != nullptr, taken);
            EXPECT_EQ(logLines({"\"" + file + "\""}), taken ? 0 : 1);
        }
        EXPECT_EQ(refused, decodeAhead ? 13 : 11);
    }
}

}  // namespace
}  // namespace engine::testing
