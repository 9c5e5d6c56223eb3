#include "engine/core/Texture.h"

namespace engine {

Image Texture::takePixels() {
    if (pending_) {
        Image img = std::move(*pending_);
        pending_.reset();
        return img;
    }
    return source_ ? source_() : Image{};
}

void Texture::replace(int width, int height, Source source) {
    width_ = width;
    height_ = height;
    source_ = std::move(source);
    pending_.reset();
    ++version_;
}

}  // namespace engine
