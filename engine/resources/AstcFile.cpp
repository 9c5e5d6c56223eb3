/*
 * Converts compressed textures between files, byte buffers and AstcImage. readAll() loads a whole
 * file or only its first bytes, and parseAstcHeader() checks the header before a declared size is
 * used to allocate. decodeAstcFile() then unpacks the blocks, and encodeAstcFile() is its inverse.
 * Functions that hand back an AstcImage build it aside and set `out` only on success.
 */
#include "engine/resources/AstcFile.h"

#include <lz4.h>
#include <lz4hc.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/resources/FileHandle.h"

namespace engine {

namespace {

const uint8_t kMagic[4] = {0x13, 0xab, 0xa1, 0x5c};
// The largest picture a texture may be; larger declared sizes are refused before allocating.
constexpr int kMaxSide = 8192;

// Lowest byte first: 0x00, 0x04, 0x00 reads as 1024. The largest value is 16777215, so the result
// is never negative.
int read24(const uint8_t* p) {
    return int(p[0]) | int(p[1]) << 8 | int(p[2]) << 16;
}

// Bits above the 24th are dropped; encodeAstcFile() checks the sides against kMaxSide before it
// gets here.
void write24(uint8_t* p, int v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
}

// Reads at most `limit` bytes. A file shorter than that is no error here; the header check reports
// it as empty or truncated.
bool readAll(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& why) {
    FileHandle f = openFile(path, "rb", why);
    if (!f)
        return false;
    out.clear();
    uint8_t chunk[1 << 16];
    while (out.size() < limit) {
        size_t want = std::min(sizeof chunk, limit - out.size());
        size_t got = std::fread(chunk, 1, want, f.get());
        out.insert(out.end(), chunk, chunk + got);
        if (got < want)
            break;
    }
    // A short read ends the loop both at the end of the file and on an error, and only this test
    // tells them apart.
    if (std::ferror(f.get())) {
        why = "read error";
        return false;
    }
    return true;
}

}  // namespace

// The order of the sides counts: 5x4 is a footprint, 4x5 is not.
bool isAstcFootprint(int w, int h) {
    static const int kFootprints[][2] = {{4, 4},  {5, 4},   {5, 5},   {6, 5},  {6, 6},
                                         {8, 5},  {8, 6},   {8, 8},   {10, 5}, {10, 6},
                                         {10, 8}, {10, 10}, {12, 10}, {12, 12}};
    for (const auto& f : kFootprints)
        if (f[0] == w && f[1] == h)
            return true;
    return false;
}

bool parseAstcHeader(const uint8_t* data, size_t size, AstcImage& out, std::string& why) {
    if (size == 0) {
        why = "the file is empty";
        return false;
    }
    // Compares only the bytes there are, so a three-byte file that starts like the magic is
    // reported below as truncated, while one that starts differently is not an ASTC file.
    if (std::memcmp(data, kMagic, std::min(size, sizeof kMagic)) != 0) {
        why = "not an ASTC file";
        return false;
    }
    if (size < kAstcHeaderBytes) {
        why = "the file is truncated";
        return false;
    }
    AstcImage img;
    img.blockW = data[4];
    img.blockH = data[5];
    img.width = read24(data + 7);
    img.height = read24(data + 10);
    // Byte 6 is the block depth and bytes 13 to 15 are the picture depth; both are 1 for a 2D
    // texture.
    if (data[6] != 1 || read24(data + 13) != 1 || !isAstcFootprint(img.blockW, img.blockH)) {
        why = "not a 2D texture of a known block footprint";
        return false;
    }
    if (img.width <= 0 || img.height <= 0 || img.width > kMaxSide || img.height > kMaxSide) {
        why = "declared size is invalid or over the limit of " + std::to_string(kMaxSide);
        return false;
    }
    out = std::move(img);
    return true;
}

bool decodeAstcFile(const uint8_t* data, size_t size, AstcImage& out, std::string& why) {
    AstcImage img;
    if (!parseAstcHeader(data, size, img, why))
        return false;
    size_t bytes = img.expectedBytes();
    img.blocks.resize(bytes);
    // Cannot wrap below zero, since the header check has refused anything shorter than the header.
    size_t packed = size - kAstcHeaderBytes;
    // LZ4 takes its sizes as int, so both must fit before the casts below.
    if (packed > size_t(INT_MAX) || bytes > size_t(INT_MAX)) {
        why = "the file is too large";
        return false;
    }
    int got =
        LZ4_decompress_safe(reinterpret_cast<const char*>(data + kAstcHeaderBytes),
                            reinterpret_cast<char*>(img.blocks.data()), int(packed), int(bytes));
    // A negative result also covers blocks that would unpack to more than the header declares,
    // because LZ4 stops at the given capacity. A smaller count means intact data that holds too
    // little for the declared size.
    if (got != int(bytes)) {
        why = got < 0 ? "the blocks are damaged or truncated" : "the blocks are short";
        return false;
    }
    out = std::move(img);
    return true;
}

bool encodeAstcFile(const AstcImage& img, std::vector<uint8_t>& out, std::string& why) {
    // The footprints and the side limit are those parseAstcHeader() applies, so no file is made
    // that the reader would refuse for either.
    if (!isAstcFootprint(img.blockW, img.blockH) || img.empty() || img.width > kMaxSide ||
        img.height > kMaxSide || img.blocks.size() != img.expectedBytes()) {
        why = "the texture's size, footprint or block data do not agree";
        return false;
    }
    // The worst-case packed size; the buffer is made that large and cut to the real size at the
    // end.
    int bound = LZ4_compressBound(int(img.blocks.size()));
    out.assign(kAstcHeaderBytes + size_t(bound), 0);
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    out[4] = uint8_t(img.blockW);
    out[5] = uint8_t(img.blockH);
    out[6] = 1;
    write24(&out[7], img.width);
    write24(&out[10], img.height);
    write24(&out[13], 1);
    // The slow mode costs time only when packing: its output is the ordinary LZ4 block format that
    // decodeAstcFile() reads.
    int packed = LZ4_compress_HC(reinterpret_cast<const char*>(img.blocks.data()),
                                 reinterpret_cast<char*>(out.data() + kAstcHeaderBytes),
                                 int(img.blocks.size()), bound, LZ4HC_CLEVEL_MAX);
    if (packed <= 0) {
        why = "cannot compress the blocks";
        return false;
    }
    out.resize(kAstcHeaderBytes + size_t(packed));
    return true;
}

bool readAstcFile(const std::string& path, AstcImage& out, std::string& why) {
    std::vector<uint8_t> bytes;
    return readAll(path, SIZE_MAX, bytes, why) &&
           decodeAstcFile(bytes.data(), bytes.size(), out, why);
}

// Loads no more than the header, so damaged or missing blocks go unnoticed here.
bool readAstcSize(const std::string& path, AstcImage& out, std::string& why) {
    std::vector<uint8_t> bytes;
    return readAll(path, kAstcHeaderBytes, bytes, why) &&
           parseAstcHeader(bytes.data(), bytes.size(), out, why);
}

// `out` may hold the file's bytes even when this returns false, so use it only on true. Damage in
// the blocks shows up only in decodeAstcFile().
bool readAstcPacked(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
    AstcImage header;
    return readAll(path, SIZE_MAX, out, why) &&
           parseAstcHeader(out.data(), out.size(), header, why);
}

// Only a lower-case ".png" at the very end is cut off. Other names keep their ending: ("a/b.jpg",
// ".trim") gives "a/b.jpg.trim".
std::string besidePicture(const std::string& picturePath, const std::string& extension) {
    const std::string png = ".png";
    std::string base = picturePath;
    if (base.size() >= png.size() && base.compare(base.size() - png.size(), png.size(), png) == 0)
        base.resize(base.size() - png.size());
    return base + extension;
}

std::string astcPathFor(const std::string& picturePath) {
    return besidePicture(picturePath, ".astcz");
}

}  // namespace engine
