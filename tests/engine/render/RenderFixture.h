#pragma once
// Shared helpers of the renderer tests: in-memory textures and an offscreen context whose window
// points map one to one onto pixels unless a test says otherwise.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Texture.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"

namespace engine::test {

using PixelFn = std::function<Color(int x, int y)>;  // x, y from the top-left

inline Image makeImage(int w, int h, const PixelFn& fn) {
    Image img{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color c = fn(x, y);
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return img;
}

inline RefPtr<Texture> makeTexture(int w, int h, PixelFn fn, const char* name = "test") {
    return make<Texture>(name, w, h, [w, h, fn] { return makeImage(w, h, fn); });
}

inline RefPtr<Texture> solidTexture(Color c, int w = 4, int h = 4) {
    return makeTexture(
        w, h, [c](int, int) { return c; }, "solid");
}

// Left half red, right half blue: shows mirroring and turning.
inline RefPtr<Texture> redBlueTexture() {
    return makeTexture(
        2, 1,
        [](int x, int) {
            return x == 0 ? Color{255, 0, 0, 255} : Color{0, 0, 255, 255};
        },
        "redblue");
}

// A pixel of a shot by window pixel, y up from the bottom as the tree sees it.
inline Color pixelAt(const Image& img, int x, int yUp) {
    const uint8_t* p = &img.rgba[(size_t(img.height - 1 - yUp) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline void expectNear(Color got, Color want, int tolerance = 2) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

// The largest difference of one channel between two shots of one size, in levels of 255.
inline int worstChannelDifference(const Image& a, const Image& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    if (a.rgba.size() != b.rgba.size())
        return 255;
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kWhite{255, 255, 255, 255};

// Fails the test loudly when no context can be made: a screenshot test must not pass unseen.
class RenderTest : public ::testing::Test {
  protected:
    static constexpr int kW = 64, kH = 64;

    void SetUp() override {
        context_ = std::make_unique<OffscreenContext>(kW, kH);
        ASSERT_TRUE(context_->ok()) << "no offscreen GL context";
        renderer_ = std::make_unique<Renderer>();
    }
    void TearDown() override {
        renderer_.reset();
        context_.reset();
    }

    Image shot(const DrawList& list, Size points = {kW, kH}) {
        renderer_->draw(list, points, context_->width(), context_->height());
        return context_->readPixels();
    }

    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine::test
