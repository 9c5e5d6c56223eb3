/*
 * Round-trips pictures through the PNG encoder and decoder and feeds the readers damaged,
 * oversized and missing files. Files are written below the fixture's temporary root and read back
 * by path, so the disk side is exercised too. Asking for a size and decoding are checked
 * separately, because a file can have a readable header and still fail to decode. When a file is
 * refused, the reason arrives in the message string passed by reference.
 */
#include "engine/resources/Png.h"

#include <zlib.h>

#include "ResourceFixture.h"

namespace engine::testing {
namespace {

class PngTest : public ResourceTest {};

// Uses EXPECT because ASSERT cannot appear in a function that returns a value; after a failed read
// the caller carries on with whatever bytes there are.
std::string fileBytes(const std::string& path) {
    std::vector<uint8_t> b;
    std::string why;
    EXPECT_TRUE(readFileBytes(path, b, why)) << why;
    return std::string(b.begin(), b.end());
}

// A valid signature and IHDR claiming the given size, with a correct checksum, and nothing else.
std::string headerClaiming(uint32_t w, uint32_t h) {
    // PNG numbers are stored high byte first: 8193 is 0x2001 and becomes 00 00 20 01.
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    std::string body = "IHDR" + be32(w) + be32(h) + std::string{8, 6, 0, 0, 0};
    // The checksum covers the chunk type and its data but not the length field, so it is taken
    // over body alone.
    uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    // The length field counts only the data: 4 + 4 + 5 = 13 bytes, without the four letters of the
    // type.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + body + be32(crc);
}

TEST_F(PngTest, DecodeGivesTheEncodedStraightAlphaPixelsTopRowFirst) {
    // Unequal odd sides make a swapped width and height or a wrong row stride visible.
    Image in = testPicture(37, 21, 5);
    std::string path = writePicture("a.png", in, 9);
    Image out;
    std::string why;
    ASSERT_TRUE(decodePng(path, out, why)) << why;
    EXPECT_EQ(out.width, 37);
    EXPECT_EQ(out.height, 21);
    EXPECT_EQ(out.rgba, in.rgba);
}

TEST_F(PngTest, SizeComesFromTheHeaderAloneWithoutTheImageData) {
    // Only signature and IHDR: any attempt to read pixel data would fail. 8192 is the largest side
    // allowed.
    for (auto [w, h] : {std::pair{1536u, 2048u}, std::pair{8192u, 8192u}}) {
        std::string path = writeBytes("header.png", headerClaiming(w, h));
        PngSize size;
        std::string why;
        ASSERT_TRUE(readPngSize(path, size, why)) << why;
        EXPECT_EQ(size.width, int(w));
        EXPECT_EQ(size.height, int(h));

        Image img;
        EXPECT_FALSE(decodePng(path, img, why));
        EXPECT_TRUE(img.empty());
    }
}

TEST_F(PngTest, BadFilesAreRefusedWithAReason) {
    std::string good = fileBytes(writePicture("good.png", 64, 64));
    struct Case {
        const char* name;
        std::string bytes;
        bool headerReadable;
        // Part of the message decodePng must give, even where the size alone could be read.
        const char* reason;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), true, "truncated"},
        {"text", "this is not a picture\n", false, "not a PNG"},
        {"empty", "", false, "empty"},
        {"signature only", std::string("\x89PNG\r\n\x1a\n", 8), false, "truncated"},
        {"huge", headerClaiming(100000, 100000), false, "over the limit"},
        {"just over", headerClaiming(8193, 16), false, "over the limit"},
        {"zero width", headerClaiming(0, 16), false, "invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeBytes(std::string(c.name) + ".png", c.bytes);
        PngSize size;
        std::string why;
        EXPECT_EQ(readPngSize(path, size, why), c.headerReadable) << why;
        Image img;
        // Drops the text left by readPngSize, which could otherwise satisfy the search for the
        // reason below.
        why.clear();
        EXPECT_FALSE(decodePng(path, img, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(img.empty());
    }
}

TEST_F(PngTest, MissingFileAndBadImageForTheEncoder) {
    PngSize size;
    Image img;
    std::string why;
    EXPECT_FALSE(readPngSize(pathOf("none.png"), size, why));
    EXPECT_NE(why.find("cannot open"), std::string::npos);
    EXPECT_FALSE(decodePng(pathOf("none.png"), img, why));

    Image wrong;
    wrong.width = 4;
    wrong.height = 4;
    // A 4 by 4 RGBA image needs 64 bytes, so 10 contradict its stated size.
    wrong.rgba.resize(10);
    std::vector<uint8_t> out;
    EXPECT_FALSE(encodePng(wrong, out, why));
    // pathOf only joins strings, so the folder does not exist and writePng has to report failure.
    EXPECT_FALSE(writePng(pathOf("no/such/folder.png"), testPicture(2, 2), why));
}

}  // namespace
}  // namespace engine::testing
