/*
 * Checks the cache that turns a bare picture name into one shared texture. The first request finds
 * the file and reads its size from the header, and the pixels are decoded when takePixels asks for
 * them. Damage to the header or a missing file therefore shows at the request, and damage to the
 * body only later.
 */
#include "engine/resources/TextureCache.h"

#include "ResourceFixture.h"

namespace engine::testing {
namespace {

class TextureCacheTest : public ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        paths.setRoot(root);
        paths.setSearchPaths({"main", "UI"});
    }
    SearchPaths paths;
    // SetUp configures paths after the cache is built on it, so both must work with the same
    // object; paths is declared first and so outlives the cache.
    TextureCache cache{paths};
};

TEST_F(TextureCacheTest, OneTexturePerNameSizedFromTheHeaderDecodedOnlyWhenAsked) {
    Image pic = testPicture(30, 20);
    writePicture("UI/pic.png", pic);
    RefPtr<Texture> a = cache.texture("pic.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), "pic.png");
    EXPECT_EQ(a->width(), 30);
    EXPECT_EQ(a->height(), 20);
    EXPECT_FALSE(a->hasPendingPixels());
    EXPECT_EQ(cache.texture("pic.png"), a);
    EXPECT_EQ(cache.size(), 1u);

    // The renderer's request reads the file now, and again after a lost context.
    Image first = std::get<Image>(a->takePixels());
    EXPECT_EQ(first.rgba, pic.rgba);
    EXPECT_EQ(std::get<Image>(a->takePixels()).rgba, pic.rgba);
}

TEST_F(TextureCacheTest, ABrokenBodyIsOnlyFoundWhenTheRendererAsks) {
    std::string path = writePicture("main/cut.png", 64, 64);
    // Half the file keeps the header intact, which is all the request needs.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    RefPtr<Texture> t = cache.texture("cut.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 64);
    EXPECT_EQ(logCount(), 0u);

    EXPECT_TRUE(std::get<Image>(t->takePixels()).empty());
    EXPECT_EQ(logLines({"cut.png", "truncated"}), 1);
}

TEST_F(TextureCacheTest, MissingOrUnreadableFilesGiveNullAndOneLineNamingThem) {
    writeBytes("main/text.png", "hello");
    struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"nowhere.png", "not found"}, {"text.png", "not a PNG"}, {"../escape.png", "refused"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        size_t before = logCount();
        EXPECT_FALSE(cache.texture(c.file));
        EXPECT_EQ(logCount(), before + 1);
        EXPECT_EQ(logLines({c.file, c.reason}), 1);
    }
    // Failures leave no entry behind, so nothing stands in for the picture at a later request.
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace engine::testing
