/*
 * Hands the renderer a texture's pixels, from a one-shot pending source if one is set and
 * otherwise from the lasting source.
 */
#include "engine/core/Texture.h"

#include <memory>

namespace engine {

void Texture::setPendingPixels(TexturePixels px) {
    bool blocks = std::holds_alternative<AstcImage>(px);
    // A source must be copyable; the pixels are only ever handed over once.
    auto held = std::make_shared<TexturePixels>(std::move(px));
    setPendingBlocks([held] { return std::move(*held); });
    // Written last, because setPendingBlocks() raises the flag for plain pixels too.
    pendingBlocks_ = blocks;
}

TexturePixels Texture::takePixels() {
    if (pending_) {
        Source once = std::move(pending_);
        // A moved-from std::function has no specified state, so it is emptied explicitly before
        // hasPendingPixels() is asked again.
        pending_ = nullptr;
        pendingBlocks_ = false;
        return once();
    }
    return source_ ? source_() : TexturePixels{};
}

void Texture::replace(int width, int height, Source source) {
    width_ = width;
    height_ = height;
    source_ = std::move(source);
    // Pending pixels belong to the replaced content and must not win over the new source.
    pending_ = nullptr;
    pendingBlocks_ = false;
    ++version_;
}

}  // namespace engine
