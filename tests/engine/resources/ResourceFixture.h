#pragma once
// A throw-away resource root on disk with pictures written through libspng, a clean director with a
// running scene, and the log captured instead of echoed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/resources/Png.h"
#include "tests/support/TempDir.h"

namespace engine::testing {

// Distinct pixels everywhere, including fully transparent ones that still carry colour, so that a
// premultiplying or row-flipping decoder shows.
inline Image testPicture(int w, int h, uint8_t seed = 0) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x * 7 + seed);
            p[1] = uint8_t(y * 13 + seed);
            p[2] = uint8_t((x ^ y) + seed);
            p[3] = uint8_t((x + 3 * y) % 5 == 0 ? 0 : 64 * ((x + y) % 4) + 63);
        }
    return img;
}

class ResourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director().reset();
        LogBuffer::shared().setEcho(false);
        LogBuffer::shared().clear();
        scene = Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        director().reset();
    }

    std::string pathOf(const std::string& relative) const { return root + "/" + relative; }

    std::string writeBytes(const std::string& relative, const std::string& bytes) const {
        std::string p = pathOf(relative);
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    std::string writePicture(const std::string& relative, const Image& img, int level = 1) const {
        std::vector<uint8_t> bytes;
        std::string why;
        EXPECT_TRUE(encodePng(img, bytes, why, level)) << why;
        return writeBytes(relative, std::string(bytes.begin(), bytes.end()));
    }

    std::string writePicture(const std::string& relative, int w, int h) const {
        return writePicture(relative, testPicture(w, h));
    }

    // Log lines written since the test began that contain every one of the given words.
    static int logLines(std::initializer_list<std::string> words) {
        int n = 0;
        for (const std::string& line : LogBuffer::shared().lines()) {
            bool all = true;
            for (const std::string& w : words)
                all = all && line.find(w) != std::string::npos;
            n += all;
        }
        return n;
    }
    static size_t logCount() { return LogBuffer::shared().lines().size(); }

    testsupport::TempDir temp{"mc-resources"};
    std::string root = temp.str();
    RefPtr<Scene> scene;
};

}  // namespace engine::testing
