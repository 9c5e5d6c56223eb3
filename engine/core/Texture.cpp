#include "engine/core/Texture.h"

namespace engine {

TexturePixels Texture::takePixels() {
    if (pending_) {
        TexturePixels px = std::move(*pending_);
        pending_.reset();
        return px;
    }
    return source_ ? source_() : TexturePixels{};
}

void Texture::replace(int width, int height, Source source) {
    width_ = width;
    height_ = height;
    source_ = std::move(source);
    pending_.reset();
    ++version_;
}

}  // namespace engine
