/*
 * Hands out one shared texture per requested file name. A miss resolves the name, takes the size
 * from the picture's header and stores a texture whose pixels a closure reads later. That closure
 * owns copies of the name and the file description, so it never touches the map.
 */
#include "engine/resources/TextureCache.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// Asked on the renderer's thread, at the first upload and again after the drawing context was lost.
Texture::Source readOnDemand(std::string file, TextureFile source) {
    return [file = std::move(file), source = std::move(source)]() {
        TexturePixels px;
        std::string why;
        if (!readTexturePixels(source, px, why)) {
            log("picture \"%s\" (%s): %s", file.c_str(), source.path.c_str(), why.c_str());
            // Empty pixels stand for a failed read; the closure keeps its description, so a later
            // call tries the file again.
            return TexturePixels{};
        }
        return px;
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
    TextureFile source;
    if (!locateTexture(path, compressed_, source, why)) {
        // The caller's log line names only the requested file, so the path it resolved to is added
        // here.
        why = "(" + path + ") " + why;
        return nullptr;
    }
    return insert(file, source);
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

const TextureFile* TextureCache::fileOf(const Texture* texture) const {
    if (!texture)
        return nullptr;
    // Found by name, then compared by address: a texture of the same name that is not the one in
    // the slot gives null.
    auto it = textures_.find(texture->name());
    return it != textures_.end() && it->second.texture.get() == texture ? &it->second.file
                                                                        : nullptr;
}

RefPtr<Texture> TextureCache::insert(const std::string& file, const TextureFile& source) {
    // The first request creates an empty slot here; a filled one is returned as it is and `source`
    // is ignored.
    Entry& slot = textures_[file];
    if (!slot.texture) {
        slot.texture = make<Texture>(file, source.width, source.height, readOnDemand(file, source));
        slot.file = source;
        // A 100 by 80 picture trimmed to 40 by 30 makes a 40 by 30 texture, and setTrim adds the
        // 100 by 80.
        if (source.trimmed)
            slot.texture->setTrim(
                {float(source.trim.originalWidth), float(source.trim.originalHeight)},
                {float(source.trim.offsetX), float(source.trim.offsetY)});
        else if (!source.trimProblem.empty())
            log("picture \"%s\": %s; it is drawn whole", file.c_str(), source.trimProblem.c_str());
    }
    return slot.texture;
}

}  // namespace engine
