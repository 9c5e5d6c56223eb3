/*
 * Draws short texts with real Comfortaa fonts and checks the measured sizes, the pixels, the
 * alignment and the choice of font. The fixture writes a font map into a folder of its own and
 * hands the renderer a resolver that looks there first and then in the system's font folder,
 * counting its calls. Pictures are judged by where their alpha lies, through inkOf(), so the
 * checks do not depend on exact glyph shapes. Each test makes its own renderer, because one that
 * has read the map does not read it again.
 */
#include "engine/text/FreeTypeTextRenderer.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const fs::path kFontDir = "/usr/share/fonts/truetype/comfortaa";

// Where the coverage is: the rectangle of pixels whose alpha passes half, rows from the top.
struct Ink {
    // The bounds start inside out, so the first lit pixel sets all four, and maxX stays -1 when
    // there is none. Both ends are inclusive, and the middles mean nothing unless any() holds.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
    float midX() const { return (minX + maxX) / 2.0f; }
    float midY() const { return (minY + maxY) / 2.0f; }
};

// Looks at the rows from fromY up to but not including toY; a negative toY means down to the
// bottom.
Ink inkOf(const Image& img, int fromY = 0, int toY = -1) {
    Ink ink;
    if (toY < 0)
        toY = img.height;
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Four bytes a pixel, alpha last: in a picture 10 wide, the pixel at x 2, y 1 has its
            // alpha at (1 * 10 + 2) * 4 + 3 = 51.
            if (img.rgba[(size_t(y) * img.width + x) * 4 + 3] < 128)
                continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

// A resources folder holding a font map; font files come from the system's font folder.
class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so a machine without the font
        // gets this message and not a string of odd sizes.
        ASSERT_TRUE(fs::exists(kFontDir / "Comfortaa-Bold.ttf")) << "fonts-comfortaa is missing";
        fs::create_directories(dir_);
        writeMap(
            "<key>Marker Felt</key><string>Comfortaa-Bold.ttf</string>"
            "<key>default</key><string>Comfortaa-Light.ttf</string>");
        LogBuffer::shared().drain();
    }
    void TearDown() override { fs::remove_all(dir_); }

    void writeMap(const std::string& entries) {
        std::ofstream(dir_ / "fonts.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << entries << "</dict></plist>";
    }

    // Each call counts, found or not, and a name found in neither folder gives an empty string.
    // The function holds this, so it must not outlive the fixture.
    FreeTypeTextRenderer::Resolver resolver() {
        return [this](const std::string& name) -> std::string {
            ++lookups_;
            for (const fs::path& folder : {dir_, kFontDir})
                if (fs::exists(folder / name))
                    return (folder / name).string();
            return {};
        };
    }

    // With the default empty box the size follows the text; a box that is given sets the size
    // itself.
    static TextStyle style(const char* font, float size, Size box = {}, HAlign h = HAlign::Center,
                           VAlign v = VAlign::Center) {
        return TextStyle{font, size, box, h, v};
    }

    fs::path dir_ = fs::temp_directory_path() / ("mc_text_" + std::to_string(::getpid()));
    int lookups_ = 0;
};

TEST_F(Text, MeasureGrowsWithTextLinesAndSize) {
    FreeTypeTextRenderer text(resolver());
    Size one = text.measure("30", style("Marker Felt", 40));
    Size longer = text.measure("3030", style("Marker Felt", 40));
    Size twoLines = text.measure("30\n3", style("Marker Felt", 40));
    Size bigger = text.measure("30", style("Marker Felt", 80));
    EXPECT_GT(one.width, 20);
    EXPECT_GT(one.height, 35);
    EXPECT_NEAR(longer.width, 2 * one.width, 3);
    // The widest line sets the width, so a shorter second line adds height only.
    EXPECT_EQ(twoLines.width, one.width);
    EXPECT_EQ(twoLines.height, 2 * one.height);
    EXPECT_NEAR(bigger.width, 2 * one.width, 3);
    EXPECT_NEAR(bigger.height, 2 * one.height, 3);
    EXPECT_EQ(text.measure("", style("Marker Felt", 40)).width, 0);
    EXPECT_EQ(text.measure("30", style("Marker Felt", 40, {116, 50})), (Size{116, 50}));
}

TEST_F(Text, RendersWhiteCoverageAtTheMeasuredSize) {
    FreeTypeTextRenderer text(resolver());
    // The second box is fractional to pin the rounding to the nearest pixel: 100.4 by 60.6 must
    // give a picture of 100 by 61.
    for (const TextStyle& s :
         {style("Marker Felt", 40), style("Marker Felt", 40, {100.4f, 60.6f})}) {
        Size size = text.measure("30", s);
        Image img = text.render("30", s);
        ASSERT_EQ(img.width, int(size.width + 0.5f));
        ASSERT_EQ(img.height, int(size.height + 0.5f));
        ASSERT_EQ(img.rgba.size(), size_t(img.width) * img.height * 4);
        int lit = 0, clear = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            // The three colour bytes and together to 255 only if each is 255, so even fully clear
            // pixels must be white.
            EXPECT_EQ(img.rgba[i] & img.rgba[i + 1] & img.rgba[i + 2], 255);
            lit += img.rgba[i + 3] == 255;
            clear += img.rgba[i + 3] == 0;
        }
        EXPECT_GT(lit, 50);
        EXPECT_GT(clear, lit);
    }
}

TEST_F(Text, AlignsTheTextInsideItsBox) {
    FreeTypeTextRenderer text(resolver());
    const Size box{300, 200};
    struct Case {
        HAlign h;
        VAlign v;
        float wantX, wantY;  // where the ink's middle falls, as fractions of the box
    };
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 0.1f, 0.15f},     {HAlign::Center, VAlign::Center, 0.5f, 0.5f},
        {HAlign::Right, VAlign::Bottom, 0.9f, 0.85f}, {HAlign::Right, VAlign::Top, 0.9f, 0.15f},
        {HAlign::Left, VAlign::Bottom, 0.1f, 0.85f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.h) << "," << int(c.v));
        Ink ink = inkOf(text.render("30", style("Marker Felt", 40, box, c.h, c.v)));
        ASSERT_TRUE(ink.any());
        // The tolerances are fractions of the box too: 0.06 of 300 is 18 pixels across and 0.08 of
        // 200 is 16 down.
        EXPECT_NEAR(ink.midX() / box.width, c.wantX, 0.06);
        EXPECT_NEAR(ink.midY() / box.height, c.wantY, 0.08);
    }
}

TEST_F(Text, EachLineIsAlignedOnItsOwn) {
    FreeTypeTextRenderer text(resolver());
    TextStyle s = style("Marker Felt", 40, {300, 200});
    Image img = text.render("3030303\n1", s);
    // Two lines of equal height centred in the box meet at its middle, so each half of the picture
    // holds one line.
    int half = img.height / 2;
    Ink first = inkOf(img, 0, half), second = inkOf(img, half);
    ASSERT_TRUE(first.any() && second.any());
    EXPECT_NEAR(first.midX(), 150, 4);
    EXPECT_NEAR(second.midX(), 150, 4);
    EXPECT_LT(second.maxX - second.minX, (first.maxX - first.minX) / 3);

    s.hAlign = HAlign::Left;
    img = text.render("3030303\n1", s);
    // Without ink minX would still be 1 << 30, so this also fails if the second line is missing.
    EXPECT_LT(inkOf(img, half).minX, 10);
}

TEST_F(Text, FontNamesGoThroughTheMapAndUnknownOnesTakeTheDefault) {
    FreeTypeTextRenderer text(resolver());
    Image bold = text.render("30", style("Marker Felt", 40));
    Image light = text.render("30", style("Comfortaa-Light.ttf", 40));
    Image byFile = text.render("30", style("Comfortaa-Bold.ttf", 40));
    EXPECT_TRUE(LogBuffer::shared().drain().empty());
    EXPECT_EQ(byFile.rgba, bold.rgba);
    EXPECT_NE(light.rgba, bold.rgba);

    Image unknown = text.render("30", style("Helvetica", 40));
    // Another text under the same unknown name, so a kept picture of "30" could not explain why
    // there is only one log line.
    text.render("31", style("Helvetica", 40));
    auto lines = LogBuffer::shared().drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Helvetica"), std::string::npos);
    EXPECT_EQ(unknown.rgba, light.rgba);
}

TEST_F(Text, MissingFontsGiveEmptyPicturesOfTheRightSize) {
    struct Case {
        const char* what;
        std::string mapEntries;
        const char* font;
    };
    const Case cases[] = {
        {"font file missing", "<key>Marker Felt</key><string>Nowhere.ttf</string>", "Marker Felt"},
        {"no default", "", "Marker Felt"},
        {"named file missing", "", "Nowhere.otf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The map has to be replaced before the renderer is made and used, as it is read only
        // once.
        writeMap(c.mapEntries);
        FreeTypeTextRenderer text(resolver());
        TextStyle s = style(c.font, 40, {64, 32});
        Image img = text.render("30", s);
        // Drawing again and then measuring must add no second line for the same missing font.
        text.render("30", s);
        EXPECT_EQ(text.measure("30", style(c.font, 40)), (Size{0, 0}));
        EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);
        ASSERT_EQ(img.width, 64);
        ASSERT_EQ(img.height, 32);
        EXPECT_FALSE(inkOf(img).any());
    }
}

TEST_F(Text, MapIsReadOnceAndOnlyWhenNeeded) {
    FreeTypeTextRenderer text(resolver());
    text.measure("1", style("Comfortaa-Bold.ttf", 20));
    EXPECT_EQ(lookups_, 1) << "a font named by file needs no map";
    text.measure("1", style("Marker Felt", 20));
    text.measure("2", style("Marker Felt", 30));
    text.measure("3", style("Arial", 30));
    // The second lookup is fonts.plist. Marker Felt maps to the bold file already loaded, so it
    // adds none, at either size; Arial falls to the default, whose light file is the third.
    EXPECT_EQ(lookups_, 3) << "the map, then the default's file";
}

}  // namespace
}  // namespace engine
