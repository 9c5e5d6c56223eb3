#pragma once
// One texture per picture file name, kept for the rest of the run (a renderer may let go of its GPU
// copy; the texture reads its file again). A texture learns its size from
// its file's header; its pixels are read from the file only when a renderer asks for them. With
// compressed textures on, a picture comes from its ASTC twin where the build wrote one: the game
// still names the PNG. A PNG with a trim description beside it keeps only the part it names
// (PictureTrim.h): the texture is that part's size, and says where it sat in the picture.
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/core/Texture.h"
#include "engine/resources/SearchPaths.h"
#include "engine/resources/TextureFile.h"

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
    // Where a cached texture's pixels are read from; null for a texture not made here.
    const TextureFile* fileOf(const Texture* texture) const;

    // Keeps a texture for `file` read from `source` (the loader's way in). An already cached
    // texture of that name wins and is returned instead.
    RefPtr<Texture> insert(const std::string& file, const TextureFile& source);

    // Chosen once, before the first picture is asked for: the GPU's formats do not change.
    void setCompressed(bool on) { compressed_ = on; }
    bool compressed() const { return compressed_; }

    size_t size() const { return textures_.size(); }
    void clear() { textures_.clear(); }

  private:
    const SearchPaths& paths_;
    bool compressed_ = false;
    struct Entry {
        RefPtr<Texture> texture;
        TextureFile file;
    };
    std::unordered_map<std::string, Entry> textures_;
};

}  // namespace engine
