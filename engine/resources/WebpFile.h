#pragma once
// Lossy WebP pictures, the web page's compact form of the PNGs: the page's files keep each
// picture's own name and the loader tells the forms apart by their first bytes. Nothing here logs,
// so the loader's workers use it too; a build without libwebp answers every WebP file with false.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Texture.h"

namespace engine {

// "RIFF", a length, "WEBP".
bool isWebp(const uint8_t* data, size_t size);

bool readWebpSize(const uint8_t* data, size_t size, int& width, int& height, std::string& why);
bool decodeWebp(const uint8_t* data, size_t size, Image& out, std::string& why);
bool decodeWebp(const std::string& path, Image& out, std::string& why);

}  // namespace engine
