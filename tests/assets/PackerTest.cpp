/*
 * Checks packAtlas by the rectangles it returns. Seeded random sets and equal squares go through
 * expectValidLayout, which tests sizes, bounds and spacing; other cases compare two packings of
 * the same items or look at the failure result. Input and output are linked by index alone:
 * rects[i] belongs to items[i]. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tools/assetbuild/Packer.h"

using namespace assetbuild;

namespace {

bool isPowerOfTwo(int v) {
    // v & (v - 1) clears the lowest set bit: 512 & 511 is 0, while 496 & 495 leaves 480. Zero
    // would pass that test too, hence v > 0.
    return v > 0 && (v & (v - 1)) == 0;
}

// Every rectangle keeps its item's size, lies in the texture, and keeps `pad` clear pixels from
// every other rectangle.
void expectValidLayout(const std::vector<PackItem>& items, const PackResult& r, int pad) {
    ASSERT_TRUE(r.ok) << r.error;
    // Must hold before the loop, which indexes r.rects by the items' positions.
    ASSERT_EQ(r.rects.size(), items.size());
    EXPECT_TRUE(isPowerOfTwo(r.width) && isPowerOfTwo(r.height)) << r.width << "x" << r.height;
    for (size_t i = 0; i < items.size(); ++i) {
        const IntRect& a = r.rects[i];
        EXPECT_EQ(a.w, items[i].width);
        EXPECT_EQ(a.h, items[i].height);
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= r.width && a.y + a.h <= r.height)
            << items[i].name;
        for (size_t j = i + 1; j < items.size(); ++j) {
            const IntRect& b = r.rects[j];
            // A gap along one axis is enough. With pad 2, a 60 px wide rectangle at x = 0 allows a
            // neighbour from x = 62.
            bool apart = a.x + a.w + pad <= b.x || b.x + b.w + pad <= a.x ||
                         a.y + a.h + pad <= b.y || b.y + b.h + pad <= a.y;
            EXPECT_TRUE(apart) << items[i].name << " and " << items[j].name << " too close";
        }
    }
}

std::vector<PackItem> randomItems(unsigned seed, int count, int maxSide) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> side(1, maxSide);
    std::vector<PackItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back({"f" + std::to_string(i) + ".png", side(rng), side(rng)});
    return items;
}

TEST(Packer, RandomSetsGiveValidLayouts) {
    struct Case {
        unsigned seed;
        int count, maxSide;
    };
    for (Case c : {Case{1, 1, 50}, Case{2, 40, 120}, Case{3, 150, 300}, Case{4, 12, 1500}}) {
        SCOPED_TRACE(c.seed);
        auto items = randomItems(c.seed, c.count, c.maxSide);
        expectValidLayout(items, packAtlas(items, 2, 4096), 2);
    }
}

TEST(Packer, TheOrderOfTheItemsDoesNotChangeTheLayout) {
    auto items = randomItems(7, 60, 200);
    PackResult first = packAtlas(items);
    std::vector<size_t> perm(items.size());
    // reversed[k] is items[perm[k]]: with 60 items, second.rects[0] is compared with
    // first.rects[59].
    for (size_t i = 0; i < perm.size(); ++i)
        perm[i] = perm.size() - 1 - i;
    std::vector<PackItem> reversed;
    for (size_t i : perm)
        reversed.push_back(items[i]);
    PackResult second = packAtlas(reversed);
    ASSERT_EQ(first.width, second.width);
    ASSERT_EQ(first.height, second.height);
    for (size_t k = 0; k < perm.size(); ++k)
        EXPECT_EQ(second.rects[k], first.rects[perm[k]]);
}

// 64 squares of 60 px with 2 px padding need 8 x 62 = 496 px a side: a tight packer uses 512.
TEST(Packer, EqualSquaresFillTheSmallestTexture) {
    std::vector<PackItem> items;
    for (int i = 0; i < 64; ++i)
        items.push_back({"s" + std::to_string(i), 60, 60});
    PackResult r = packAtlas(items);
    expectValidLayout(items, r, 2);
    EXPECT_EQ(r.width, 512);
    EXPECT_EQ(r.height, 512);
}

TEST(Packer, FailsWhenTheFramesDoNotFit) {
    // Passes only if no padding is charged at the texture's outer edge.
    EXPECT_TRUE(packAtlas({{"edge", 4096, 4096}}).ok) << "a frame of exactly the limit fits";
    struct Case {
        const char* what;
        std::vector<PackItem> items;
    };
    // Four 2048 squares already cover 4096x4096, so a fifth cannot fit, whatever the padding.
    const Case cases[] = {
        {"too wide", {{"wide", 4097, 10}}},
        {"too tall", {{"tall", 10, 4097}}},
        {"too many", std::vector<PackItem>(5, PackItem{"big", 2048, 2048})},
    };
    for (const Case& c : cases) {
        PackResult r = packAtlas(c.items);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find("do not fit in 4096x4096"), std::string::npos) << r.error;
    }
}

}  // namespace
