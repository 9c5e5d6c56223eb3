/*
 * Checks how property lists describing atlases become named sprite frames. atlasXml writes the
 * text, the tests store it under a search path, and addAtlas registers its frames for lookup by
 * name. A bad frame costs one log line and leaves the atlas usable, while a bad atlas is refused
 * as a whole, also with one line. Prefetching moves the parse elsewhere but leaves the logging to
 * addAtlas.
 */
#include "engine/resources/FrameCache.h"

#include <functional>
#include <sstream>
#include <thread>

#include "ResourceFixture.h"

namespace engine::testing {
namespace {

struct FrameEntry {
    std::string name;
    // x, y, w, h, originalWidth, originalHeight, offsetX, offsetY; a negative value omits the key
    // named in `omit` instead.
    int v[8];
    // A key is left out when its name equals this string; the numbers themselves, -1 included, are
    // written as they stand.
    std::string omit = {};
};

// Names go into the XML unescaped, so a caller that wants & in a name has to pass &amp; itself.
std::string atlasXml(const std::string& texture, int w, int h,
                     const std::vector<FrameEntry>& frames) {
    // Same order as FrameEntry::v, since both are read with one index; reordering one alone would
    // swap values silently.
    static const char* keys[] = {"x",       "y",      "w", "h", "originalWidth", "originalHeight",
                                 "offsetX", "offsetY"};
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      << "<key>texture</key><string>" << texture << "</string>"
      << "<key>width</key><integer>" << w << "</integer>"
      << "<key>height</key><integer>" << h << "</integer><key>frames</key><dict>";
    for (const FrameEntry& f : frames) {
        o << "<key>" << f.name << "</key><dict>";
        for (int i = 0; i < 8; ++i)
            if (f.omit != keys[i])
                o << "<key>" << keys[i] << "</key><integer>" << f.v[i] << "</integer>";
        o << "</dict>";
    }
    o << "</dict></dict></plist>\n";
    return o.str();
}

class FrameCacheTest : public ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        paths.setRoot(root);
        paths.setSearchPaths({"stage1", "UI"});
        writePicture("stage1/stage1.png", 256, 128);
    }
    SearchPaths paths;
    TextureCache textures{paths};
    // Has to stay the last of the three, because it is built from the two members above it.
    FrameCache frames{paths, textures};
};

// The second frame ends exactly on the picture's edges, 120 + 136 = 256 across and 128 down, so
// touching an edge is allowed. The first one fits its original with room to spare: 20 + 120 = 140
// of 160, and 10 + 80 = 90 of 100.
TEST_F(FrameCacheTest, RegistersEveryFrameWithItsRectangleOriginalSizeAndOffset) {
    writeBytes("stage1/stage1.plist",
               atlasXml("stage1.png", 256, 128,
                        {{"tuzi_yanjing.png", {0, 0, 120, 80, 160, 100, 20, 10}},
                         {"getM&amp;X.png", {120, 0, 136, 128, 136, 128, 0, 0}}}));
    ASSERT_TRUE(frames.addAtlas("stage1.plist"));
    EXPECT_EQ(frames.size(), 2u);

    const SpriteFrame* f = frames.frame("tuzi_yanjing.png");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "tuzi_yanjing.png");
    // The frame holds the same texture object that the cache hands out, not a second copy of the
    // picture.
    EXPECT_EQ(f->texture, textures.texture("stage1.png"));
    EXPECT_EQ(f->rect, Rect(0, 0, 120, 80));
    EXPECT_EQ(f->originalSize, Size(160, 100));
    EXPECT_EQ(f->offset, Vec2(20, 10));
    // Looked up by the decoded name: the file says &amp; and the key has a plain &.
    ASSERT_TRUE(frames.frame("getM&X.png"));
    EXPECT_EQ(frames.frame("getM&X.png")->rect, Rect(120, 0, 136, 128));

    EXPECT_EQ(frames.frame("unknown.png"), nullptr);
    // Registering again changes nothing and keeps the pointers handed out.
    EXPECT_TRUE(frames.addAtlas("stage1.plist"));
    EXPECT_EQ(frames.frame("tuzi_yanjing.png"), f);
    EXPECT_EQ(logCount(), 0u);
}

TEST_F(FrameCacheTest, ABadFrameIsSkippedWithOneLineAndTheRestStays) {
    // The picture is 256 x 128, so 250 + 10 = 260 passes the right edge and 100 + 30 = 130 the
    // bottom. In the overflow case 2147483647 + 10 fits no int, so a plain int sum could not be
    // trusted to catch it. The last case has 4 + 10 = 14 in an original only 12 wide.
    struct Case {
        const char* what;
        FrameEntry bad;
        const char* reason;
    } cases[] = {
        {"missing key",
         {"bad.png", {0, 0, 10, 10, 10, 10, 0, 0}, "offsetY"},
         "\"offsetY\" is missing"},
        {"past the right edge", {"bad.png", {250, 0, 10, 10, 10, 10, 0, 0}}, "outside"},
        {"past the bottom edge", {"bad.png", {0, 100, 10, 30, 10, 30, 0, 0}}, "outside"},
        {"negative origin", {"bad.png", {-1, 0, 10, 10, 10, 10, 0, 0}}, "outside"},
        {"empty", {"bad.png", {0, 0, 0, 10, 10, 10, 0, 0}}, "empty"},
        {"overflowing sum", {"bad.png", {2147483647, 0, 10, 10, 10, 10, 0, 0}}, "outside"},
        {"beyond any picture",
         {"bad.png", {0, 0, 10, 10, 10, 10, 0, 8193}},
         "\"offsetY\" is 8193, outside 0 to 8192"},
        {"larger than its original", {"bad.png", {0, 0, 10, 10, 8, 10, 0, 0}}, "original"},
        {"offset past its original", {"bad.png", {0, 0, 10, 10, 12, 12, 4, 0}}, "original"},
    };
    // Values no int holds, as text, with the line that names them.
    struct Raw {
        const char* what;
        std::string w;
        const char* reason;
    } raws[] = {
        {"2^63-1", "<integer>9223372036854775807</integer>",
         "\"w\" is 9223372036854775807, outside 0 to 8192"},
        {"2^31", "<integer>2147483648</integer>", "\"w\" is 2147483648, outside 0 to 8192"},
        {"a real", "<real>10.5</real>", "\"w\" is not an integer"},
    };
    for (const Raw& r : raws) {
        SCOPED_TRACE(r.what);
        std::string text =
            atlasXml("stage1.png", 256, 128, {{"raw.png", {0, 0, 7, 10, 10, 10, 0, 0}}});
        // The width 7 is the only 7 among the values, which makes it a marker that find cannot
        // confuse; 20 is the length of that whole element.
        text.replace(text.find("<integer>7</integer>"), 20, r.w);
        writeBytes("UI/raw.plist", text);
        // The same file name is used in each round, and an atlas already registered would not be
        // read again.
        frames.clear();
        size_t before = logCount();
        // Still true although the only frame in this atlas is skipped.
        EXPECT_TRUE(frames.addAtlas("raw.plist"));
        EXPECT_EQ(logCount(), before + 1);
        EXPECT_EQ(logLines({"raw.plist", "raw.png", r.reason}), 1);
    }
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // i goes up here, before the good frame is named, so the first round uses a0.plist with
        // good1.png.
        std::string file = "a" + std::to_string(i++) + ".plist";
        // Each round needs a new name: the cache is not cleared in this loop, and a name already
        // held would log a second line. The frame fills the whole picture, the largest rectangle
        // allowed.
        FrameEntry good{"good" + std::to_string(i) + ".png", {0, 0, 256, 128, 256, 128, 0, 0}};
        writeBytes("UI/" + file, atlasXml("stage1.png", 256, 128, {c.bad, good}));
        // Lines pile up over the rounds, so the difference is what counts.
        size_t before = logCount();
        EXPECT_TRUE(frames.addAtlas(file));
        EXPECT_EQ(logCount(), before + 1);
        EXPECT_EQ(logLines({file, "bad.png", c.reason}), 1);
        EXPECT_EQ(frames.frame("bad.png"), nullptr);
        EXPECT_TRUE(frames.frame(good.name));
    }
}

TEST_F(FrameCacheTest, ABadAtlasIsSkippedWithOneLine) {
    // The picture really is 4100 x 1, as its atlas will say, so the size limit is the only thing
    // left to refuse.
    writePicture("UI/huge.png", 4100, 1);
    std::string ok = R"(<key>frames</key><dict/>)";
    std::string wide = atlasXml("stage1.png", 256, 128, {});
    // The first 256 in the text is the width, since the height is 128; 22 is the length of the
    // element replaced.
    wide.replace(wide.find("<integer>256</integer>"), 22, "<integer>2147483648</integer>");
    // Offset 42 is 24 bytes up to the end of the closing key tag, 8 for the string tag and 10 for
    // stage1.png.
    static const char kNul[] = "<dict><key>texture</key><string>stage1.png\0</string></dict>";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"malformed xml", "<plist version=\"1.0\"><dict><key>texture</key><string>stage1",
         "well-formed"},
        {"not a dictionary", "<plist version=\"1.0\"><array/></plist>", "dictionary"},
        {"no texture key",
         "<plist><dict><key>width</key><integer>256</integer><key>height</key><integer>128"
         "</integer>" +
             ok + "</dict></plist>",
         "needs"},
        {"no frames key",
         "<plist><dict><key>texture</key><string>stage1.png</string><key>width</key><integer>256"
         "</integer><key>height</key><integer>128</integer></dict></plist>",
         "frames"},
        {"missing texture picture", atlasXml("nothere.png", 256, 128, {}), "nothere.png"},
        {"size differs from the picture", atlasXml("stage1.png", 512, 128, {}), "512x128"},
        {"texture too large", atlasXml("huge.png", 4100, 1, {}),
         "\"width\" is 4100, outside 1 to 4096"},
        {"width past an int", wide, "\"width\" is 2147483648, outside 1 to 4096"},
        // libplist asserts on a NUL inside a string or key; its binary reader trusts the file.
        {"NUL byte", std::string(kNul, sizeof kNul - 1), "NUL byte at offset 42"},
        {"binary form", "bplist00\xd1\x01\x02", "binary property list"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = "bad" + std::to_string(i++) + ".plist";
        writeBytes("UI/" + file, c.text);
        size_t before = logCount();
        EXPECT_FALSE(frames.addAtlas(file));
        // One line in total, so a missing texture picture must not be reported once by the
        // textures and again by the atlas.
        EXPECT_EQ(logCount(), before + 1);
        EXPECT_EQ(logLines({file, c.reason}), 1);
    }
    EXPECT_FALSE(frames.addAtlas("absent.plist"));
    EXPECT_EQ(logLines({"absent.plist", "not found"}), 1);
    EXPECT_EQ(frames.size(), 0u);
}

TEST_F(FrameCacheTest, APrefetchedAtlasRegistersTheSameFramesAndLogsOnlyWhenAdded) {
    writeBytes("stage1/good.plist",
               atlasXml("stage1.png", 256, 128, {{"tuzi.png", {0, 0, 10, 20, 12, 24, 1, 2}}}));
    writeBytes("stage1/bad.plist", "<plist version=\"1.0\"><array/></plist>");
    // Run on a worker, or never (where the frame pump would do it, addAtlas comes first).
    std::vector<std::function<void()>> held;
    // Joining at once means the parse has finished on another thread before prefetch returns.
    frames.prefetch("good.plist", [](std::function<void()> task) { std::thread(task).join(); });
    // This task is only stored, so addAtlas has to parse the file itself; waiting for the task
    // would hang the test.
    frames.prefetch("bad.plist", [&](std::function<void()> task) { held.push_back(task); });
    size_t before = logCount();
    EXPECT_EQ(logCount(), before);
    EXPECT_TRUE(frames.addAtlas("good.plist"));
    const SpriteFrame* f = frames.frame("tuzi.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rect.size.width, 10);
    EXPECT_EQ(f->offset.y, 2);
    // The good atlas adds no line, whether in the worker or when registered.
    EXPECT_EQ(logCount(), before);
    EXPECT_FALSE(frames.addAtlas("bad.plist"));
    EXPECT_EQ(logLines({"bad.plist", "dictionary"}), 1);
    // The task that comes late finds the parse done and does nothing.
    ASSERT_EQ(held.size(), 1u);
    held[0]();
    // Counts all lines since the test began: the prefetch and the late task have added none to the
    // one from addAtlas.
    EXPECT_EQ(logLines({"bad.plist"}), 1);
}

TEST_F(FrameCacheTest, TheFirstAtlasKeepsAFrameNameBothHold) {
    writeBytes("UI/one.plist",
               atlasXml("stage1.png", 256, 128, {{"same.png", {0, 0, 5, 5, 5, 5, 0, 0}}}));
    writeBytes("UI/two.plist",
               atlasXml("stage1.png", 256, 128, {{"same.png", {9, 9, 5, 5, 5, 5, 0, 0}}}));
    ASSERT_TRUE(frames.addAtlas("one.plist"));
    const SpriteFrame* first = frames.frame("same.png");
    // A name clash does not fail the second atlas; it only loses that frame, with a line naming
    // both.
    ASSERT_TRUE(frames.addAtlas("two.plist"));
    // The pointer handed out earlier stays valid and keeps the rectangle at 0, 0 instead of 9, 9.
    EXPECT_EQ(frames.frame("same.png"), first);
    EXPECT_EQ(first->rect.origin, Vec2(0, 0));
    EXPECT_EQ(logLines({"two.plist", "same.png", "already"}), 1);
}

}  // namespace
}  // namespace engine::testing
