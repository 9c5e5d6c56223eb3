#pragma once
// The tree's asset source over files: pictures through the texture cache, frames through the atlas
// cache, particle descriptions read once per file, and the text renderer the host provides.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/resources/FrameCache.h"
#include "engine/resources/SearchPaths.h"
#include "engine/resources/TextureCache.h"

namespace engine {

class ResourceAssets : public Assets {
  public:
    ResourceAssets(const SearchPaths& paths, TextureCache& textures, FrameCache& frames)
        : paths_(paths), textures_(textures), frames_(frames) {}

    RefPtr<Texture> texture(const std::string& file) override { return textures_.texture(file); }
    const SpriteFrame* frame(const std::string& name) override { return frames_.frame(name); }
    std::shared_ptr<const ParticleConfig> particles(const std::string& file) override;
    TextRenderer* text() override { return text_; }

    // Not owned; null takes text support away again.
    void setTextRenderer(TextRenderer* t) { text_ = t; }

  private:
    const SearchPaths& paths_;
    TextureCache& textures_;
    FrameCache& frames_;
    TextRenderer* text_ = nullptr;
    std::unordered_map<std::string, std::shared_ptr<const ParticleConfig>> particles_;
};

}  // namespace engine
