/*
 * Writes pictures with writePng, reads them back with decodePng, and checks that a failed write
 * returns false and logs one line.
 */
#include "engine/render/Png.h"

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/Png.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

class Png : public ::testing::Test {
  protected:
    // The process id keeps test processes that run side by side out of each other's directory.
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("mc_png_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
};

TEST_F(Png, WrittenPictureReadsBackTheSame) {
    // Unequal sides and channels that vary differently expose swapped axes or channels; alpha
    // falls from 255 to 95, so losing it shows too.
    Image img = makeImage(5, 3, [](int x, int y) {
        return Color{uint8_t(x * 50), uint8_t(y * 100), 7, uint8_t(255 - x * 40)};
    });
    std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(writePng(path, img));
    Image back;
    std::string why;
    ASSERT_TRUE(decodePng(path, back, why)) << why;
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, img.rgba);
}

TEST_F(Png, RefusesEmptyPicturesAndUnwritablePaths) {
    // Empties the shared log first, so the two lines counted below come from these two writes.
    LogBuffer::shared().drain();
    EXPECT_FALSE(writePng((dir_ / "empty.png").string(), Image{}));
    EXPECT_FALSE(writePng((dir_ / "no" / "such" / "folder.png").string(),
                          makeImage(1, 1, [](int, int) { return kRed; })));
    EXPECT_EQ(LogBuffer::shared().drain().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "empty.png"));
}

}  // namespace
}  // namespace engine::test
