#pragma once
// Everything the game loads from the resource root, in one object the host creates once (after the
// director exists, before the first scene) and destroys at the end. It installs itself as the
// tree's asset source and can be reached from the game through resources().
//
//   engine::Resources res(rootFolder);          // host
//   res.setDecodeAhead(true);                    // host, when a renderer will draw
//   res.setCompressedTextures(true);             // host, when its GL context takes ASTC
//   res.setTextRenderer(&fonts);                 // host, where text is linked in
//   engine::resources()->setSearchPaths({...});  // game, at start-up
//   engine::resources()->loadAsync("tuzi.png", layer, [](engine::Texture*) {...});
//   engine::resources()->addAtlas("stage1.plist");
#include <string>
#include <vector>

#include "engine/resources/FrameCache.h"
#include "engine/resources/ResourceAssets.h"
#include "engine/resources/SearchPaths.h"
#include "engine/resources/TextureCache.h"
#include "engine/resources/TextureLoader.h"

namespace engine {

class Resources {
  public:
    // loaderThreads 0: one per hardware core.
    explicit Resources(std::string root, unsigned loaderThreads = 0);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    void setSearchPaths(const std::vector<std::string>& folders) { paths_.setSearchPaths(folders); }
    std::string fullPath(const std::string& name) const { return paths_.fullPath(name); }

    void loadAsync(const std::string& file, Node* target, TextureLoader::Done done) {
        loader_.loadAsync(file, target, std::move(done));
    }
    bool addAtlas(const std::string& plistFile) { return frames_.addAtlas(plistFile); }
    // The description read and parsed on the loader's workers; addAtlas() later only registers.
    void prefetchAtlas(const std::string& plistFile) {
        frames_.prefetch(plistFile,
                         [this](std::function<void()> task) { loader_.post(std::move(task)); });
    }

    RefPtr<Texture> texture(const std::string& file) { return textures_.texture(file); }
    const SpriteFrame* frame(const std::string& name) const { return frames_.frame(name); }

    void setDecodeAhead(bool on) { loader_.setDecodeAhead(on); }
    // Pictures from their ASTC twins, for a GPU that takes them; set before the first load.
    void setCompressedTextures(bool on) { textures_.setCompressed(on); }
    void setTextRenderer(TextRenderer* t) { assets_.setTextRenderer(t); }

    SearchPaths& searchPaths() { return paths_; }
    TextureCache& textures() { return textures_; }
    FrameCache& frames() { return frames_; }
    ResourceAssets& assets() { return assets_; }
    TextureLoader& loader() { return loader_; }

  private:
    SearchPaths paths_;
    TextureCache textures_;
    FrameCache frames_;
    ResourceAssets assets_;
    // Last, so its workers are joined before anything they read from goes away.
    TextureLoader loader_;
};

// The live Resources object, or null before the host made one.
Resources* resources();

}  // namespace engine
