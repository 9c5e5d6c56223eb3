#pragma once
// One texture per picture file name, kept for the rest of the run. A texture learns its size from
// the PNG header; its pixels are decoded from the file only when a renderer asks for them.
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/core/Texture.h"
#include "engine/resources/Png.h"
#include "engine/resources/SearchPaths.h"

namespace engine {

class TextureCache {
  public:
    explicit TextureCache(const SearchPaths& paths) : paths_(paths) {}
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The cached texture, or a new one from the file found through the search paths. A missing
    // or unreadable file gives null and one log line naming the file and the reason.
    RefPtr<Texture> texture(const std::string& file);
    // The same without logging: null and the reason in `why`.
    RefPtr<Texture> texture(const std::string& file, std::string& why);

    // The cached texture or null; never touches the disk.
    Texture* find(const std::string& file) const;

    // Keeps a texture for `file`, found at `path`, whose header gave `size` (the loader's way in).
    // An already cached texture of that name wins and is returned instead.
    RefPtr<Texture> insert(const std::string& file, const std::string& path, PngSize size);

    size_t size() const { return textures_.size(); }
    void clear() { textures_.clear(); }

  private:
    const SearchPaths& paths_;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine
