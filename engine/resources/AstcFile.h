#pragma once
// Compressed textures on disk. A ".astcz" file is the 16-byte header of a standard .astc file
// (magic, block footprint, size) followed by the blocks as one LZ4 buffer: the size reads from the
// header alone, and the blocks come back with one whole-buffer decompression. Nothing here logs, so
// it runs on the loader's workers; a bad file gives false and a reason fit for a log line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Texture.h"

namespace engine {

inline constexpr size_t kAstcHeaderBytes = 16;

// Whether the GPU formats know this footprint (the 2D ones, 4x4 to 12x12).
bool isAstcFootprint(int blockW, int blockH);

// Reads the header only; `out.blocks` stays empty.
bool parseAstcHeader(const uint8_t* data, size_t size, AstcImage& out, std::string& why);
bool readAstcFile(const std::string& path, AstcImage& out, std::string& why);
bool readAstcSize(const std::string& path, AstcImage& out, std::string& why);
// The whole file as it lies on disk, its header checked; decodeAstcFile unpacks it later.
bool readAstcPacked(const std::string& path, std::vector<uint8_t>& out, std::string& why);

// The file's bytes: header, then the blocks through LZ4's high-compression mode.
bool encodeAstcFile(const AstcImage& img, std::vector<uint8_t>& out, std::string& why);
bool decodeAstcFile(const uint8_t* data, size_t size, AstcImage& out, std::string& why);

// A file that belongs to a picture, beside it: ("a/b.png", ".trim") -> "a/b.trim".
std::string besidePicture(const std::string& picturePath, const std::string& extension);
// Where the compressed twin of a picture file lives: "a/b.png" -> "a/b.astcz".
std::string astcPathFor(const std::string& picturePath);

}  // namespace engine
