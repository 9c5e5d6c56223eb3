/*
 * Builds the path lookup, caches, asset source and loader on one another, then publishes itself
 * through a global pointer and as the tree's asset source; destruction withdraws both.
 */
#include "engine/resources/Resources.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
Resources* gResources = nullptr;
}

Resources* resources() {
    return gResources;
}

Resources::Resources(std::string root, unsigned loaderThreads)
    : paths_(std::move(root)),
      textures_(paths_),
      frames_(paths_, textures_),
      assets_(paths_, textures_, frames_),
      loader_(paths_, textures_, loaderThreads) {
    if (gResources)
        log("a second Resources object replaces the first as the asset source");
    gResources = this;
    setAssets(&assets_);
}

Resources::~Resources() {
    if (gResources == this)
        gResources = nullptr;
    // Another asset source may have been installed since, and that one must stay.
    if (engine::assets() == &assets_)
        setAssets(nullptr);
}

}  // namespace engine
