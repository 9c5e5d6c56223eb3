#pragma once
// Reads a frame atlas description (see assets/schemas/atlas.md) from its bytes, with no file system
// and no texture: what the atlas claims, every frame already checked against the declared size.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AtlasFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;
};

struct AtlasDescription {
    std::string texture;
    int width = 0, height = 0;
    // In the file's order.
    std::vector<AtlasFrame> frames;
};

// The largest texture every device we target can hold.
inline constexpr int kMaxAtlasSide = 4096;

// Nothing, with one log line naming `name`, when the atlas as a whole is unusable; a broken frame
// is left out with one log line of its own.
std::optional<AtlasDescription> readAtlasDescription(std::string_view bytes,
                                                     const std::string& name);

}  // namespace engine
