#pragma once
// Pictures as the tree sees them: a texture knows its pixel size at once and where its pixels come
// from; the pixels themselves are produced only when a renderer asks for them, so a headless run
// that never draws never decodes a picture.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

// Straight (not premultiplied) RGBA8 pixels, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

// ASTC blocks as the GPU takes them: 16 bytes per block of blockW x blockH pixels, rows of blocks
// from the top, colours premultiplied by their alpha (the renderer blends premultiplied colours).
struct AstcImage {
    int width = 0, height = 0;
    int blockW = 0, blockH = 0;
    std::vector<uint8_t> blocks;

    bool empty() const { return width <= 0 || height <= 0; }
    // The length `blocks` must have for this size and footprint.
    size_t expectedBytes() const {
        if (empty() || blockW <= 0 || blockH <= 0)
            return 0;
        return size_t((width + blockW - 1) / blockW) * size_t((height + blockH - 1) / blockH) * 16;
    }
};

// What a texture hands the renderer: plain pixels or compressed blocks.
using TexturePixels = std::variant<Image, AstcImage>;

class Texture : public RefCounted {
  public:
    using Source = std::function<TexturePixels()>;

    Texture(std::string name, int width, int height, Source source)
        : name_(std::move(name)), width_(width), height_(height), source_(std::move(source)) {}

    const std::string& name() const { return name_; }
    // The stored pixels' size.
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {float(width_), float(height_)}; }

    // A picture loaded without its transparent margins: the stored pixels are the part at `offset`
    // (pixels from the picture's top-left) of a picture `originalSize` large. A sprite of it keeps
    // the whole picture's content size.
    void setTrim(Size originalSize, Vec2 offset) {
        originalSize_ = originalSize;
        offset_ = offset;
        trimmed_ = true;
    }
    Size originalSize() const { return trimmed_ ? originalSize_ : size(); }
    Vec2 offset() const { return trimmed_ ? offset_ : Vec2{}; }

    // Pixels already decoded ahead of time (the background loader); the renderer takes them once.
    void setPendingPixels(TexturePixels px);
    // Blocks read ahead but still packed as in their file: `unpack` runs once, when the renderer
    // takes them, so a texture waiting for its first draw holds a fraction of its blocks' size.
    void setPendingBlocks(Source unpack) {
        pending_ = std::move(unpack);
        pendingBlocks_ = pending_ != nullptr;
    }
    bool hasPendingPixels() const { return pending_ != nullptr; }
    bool hasPendingBlocks() const { return pendingBlocks_; }

    // The renderer's way in: pending pixels if there are any (handed over, not kept), else the
    // source is asked again (first upload without preload, or after the drawing context was lost).
    TexturePixels takePixels();

    // Where the pixels come from when nothing is pending (a copy, for a worker to run).
    const Source& source() const { return source_; }

    // Labels change their pixels; the renderer re-uploads when the version moves.
    uint64_t version() const { return version_; }
    void replace(int width, int height, Source source);

  private:
    std::string name_;
    int width_, height_;
    Source source_;
    Size originalSize_;
    Vec2 offset_;
    bool trimmed_ = false;
    Source pending_;  // runs once
    bool pendingBlocks_ = false;
    uint64_t version_ = 1;
};

// A named rectangle of a texture. Transparent margins are trimmed away when an atlas is packed:
// `rect` is the stored part (texture pixels, origin top-left), `originalSize` the picture before
// trimming, `offset` where the stored part's top-left corner sits inside the original (pixels from
// the original's top-left).
struct SpriteFrame {
    std::string name;
    RefPtr<Texture> texture;
    Rect rect;
    Size originalSize;
    Vec2 offset;
};

}  // namespace engine
