#pragma once
// PNG files in and out, through libspng. Pictures come out as straight-alpha RGBA8, rows from the
// top. Every function answers a bad file with false and a short reason fit for a log line; none of
// them logs, so they may run on any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Texture.h"

namespace engine {

// Larger declared sizes are refused before anything is allocated for them.
inline constexpr int kMaxPngSide = 8192;

struct PngSize {
    int width = 0, height = 0;
};

// The size from the header alone; the pixel data is not read.
bool readPngSize(const std::string& path, PngSize& out, std::string& why);
// The same from the first bytes of a file (the signature and the header chunk are enough).
bool readPngSize(const uint8_t* data, size_t size, PngSize& out, std::string& why);

bool decodePng(const std::string& path, Image& out, std::string& why);
bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& why);

// zlib levels: 0 (store) to 9 (smallest).
bool encodePng(const Image& img, std::vector<uint8_t>& out, std::string& why, int level = 6);
bool writePng(const std::string& path, const Image& img, std::string& why, int level = 6);

// The whole file, or false and why.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& why);

}  // namespace engine
