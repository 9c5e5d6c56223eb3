#pragma once
// Named frames of packed atlases. An atlas is a property list (see assets/schemas/atlas.md) naming
// its texture and, per frame, the stored rectangle and the picture's size before trimming.
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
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
    // Hands reading and parsing the atlas description to `post` (the picture loader's workers),
    // so that a later addAtlas() only registers its frames; one that comes first parses the file
    // itself, or waits for a parse already running. Its log lines, if any, are written by
    // addAtlas(), as if it had read the file itself.
    void prefetch(const std::string& plistFile,
                  const std::function<void(std::function<void()>)>& post);

    // Null when no registered atlas holds the frame. The pointer stays valid while the cache lives.
    const SpriteFrame* frame(const std::string& name) const;

    size_t size() const { return frames_.size(); }
    void clear();

  private:
    struct Parsed {
        std::optional<AtlasDescription> atlas;
        std::vector<std::string> log;
    };
    // Whoever claims it first (the worker or addAtlas) parses.
    struct Prefetch {
        std::string path;
        std::atomic<bool> claimed{false};
        std::promise<Parsed> parsed;
    };
    bool addFrames(const std::string& atlas, const AtlasDescription& desc);
    // The description of the atlas at `path`, with the lines its reading logs held back.
    static Parsed parse(const std::string& plistFile, const std::string& path);

    const SearchPaths& paths_;
    TextureCache& textures_;
    // Node-based, so frame pointers survive later insertions.
    std::unordered_map<std::string, SpriteFrame> frames_;
    std::unordered_set<std::string> atlases_;
    std::unordered_map<std::string, std::shared_ptr<Prefetch>> prefetched_;
};

}  // namespace engine
