#pragma once
// Screenshots as PNG files, for hosts that answer a failure with a log line.
#include <string>

#include "engine/core/Texture.h"

namespace engine {

// Writes straight-alpha RGBA; false (and one log line) on an empty image or a file error.
bool writePng(const std::string& path, const Image& image);

}  // namespace engine
