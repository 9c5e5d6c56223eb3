#pragma once
// Named frames of packed atlases. An atlas is a property list (see assets/schemas/atlas.md) naming
// its texture and, per frame, the stored rectangle and the picture's size before trimming.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Texture.h"
#include "engine/resources/AtlasDescription.h"
#include "engine/resources/SearchPaths.h"
#include "engine/resources/TextureCache.h"

namespace engine {

class FrameCache {
  public:
    FrameCache(const SearchPaths& paths, TextureCache& textures)
        : paths_(paths), textures_(textures) {}
    FrameCache(const FrameCache&) = delete;
    FrameCache& operator=(const FrameCache&) = delete;

    // Registers every frame of the atlas. A broken atlas (unreadable, malformed, missing its
    // texture) is skipped with one log line and gives false; a broken frame is skipped with one
    // log line and the rest of the atlas still counts. Adding the same atlas again does nothing.
    bool addAtlas(const std::string& plistFile);

    // Null when no registered atlas holds the frame. The pointer stays valid while the cache lives.
    const SpriteFrame* frame(const std::string& name) const;

    size_t size() const { return frames_.size(); }
    void clear();

  private:
    bool addFrames(const std::string& atlas, const AtlasDescription& desc);

    const SearchPaths& paths_;
    TextureCache& textures_;
    // Node-based, so frame pointers survive later insertions.
    std::unordered_map<std::string, SpriteFrame> frames_;
    std::unordered_set<std::string> atlases_;
};

}  // namespace engine
