#include "engine/resources/TextureCache.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// Asked on the renderer's thread, at the first upload and again after the drawing context was lost.
Texture::Source decodeOnDemand(std::string file, std::string path) {
    return [file = std::move(file), path = std::move(path)]() {
        Image img;
        std::string why;
        if (!decodePng(path, img, why)) {
            log("picture \"%s\" (%s): %s", file.c_str(), path.c_str(), why.c_str());
            return Image{};
        }
        return img;
    };
}

}  // namespace

RefPtr<Texture> TextureCache::texture(const std::string& file) {
    std::string why;
    RefPtr<Texture> t = texture(file, why);
    if (!t)
        log("picture \"%s\": %s", file.c_str(), why.c_str());
    return t;
}

RefPtr<Texture> TextureCache::texture(const std::string& file, std::string& why) {
    if (Texture* t = find(file))
        return RefPtr<Texture>(t);
    std::string path = paths_.find(file, why);
    if (path.empty())
        return nullptr;
    PngSize size;
    if (!readPngSize(path, size, why)) {
        why = "(" + path + ") " + why;
        return nullptr;
    }
    return insert(file, path, size);
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

RefPtr<Texture> TextureCache::insert(const std::string& file, const std::string& path,
                                     PngSize size) {
    RefPtr<Texture>& slot = textures_[file];
    if (!slot)
        slot = make<Texture>(file, size.width, size.height, decodeOnDemand(file, path));
    return slot;
}

}  // namespace engine
