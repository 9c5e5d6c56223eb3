#pragma once
// An asset source over memory: tests register the frames, pictures and particle descriptions they
// need, and everything else is missing.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Assets.h"

namespace engine::testing {

class MemoryAssets : public Assets {
public:
    RefPtr<Texture> texture(const std::string& file) override {
        auto it = pictures.find(file);
        if (it == pictures.end()) return nullptr;
        return make<Texture>(file, int(it->second.width), int(it->second.height), nullptr);
    }
    const SpriteFrame* frame(const std::string& name) override {
        auto it = frames.find(name);
        return it == frames.end() ? nullptr : &it->second;
    }
    std::shared_ptr<const ParticleConfig> particles(const std::string& file) override {
        auto it = descriptions.find(file);
        return it == descriptions.end() ? nullptr : it->second;
    }
    TextRenderer* text() override { return nullptr; }

    std::map<std::string, SpriteFrame> frames;
    std::map<std::string, Size> pictures;  // picture files and their sizes
    std::map<std::string, std::shared_ptr<const ParticleConfig>> descriptions;
};

}  // namespace engine::testing
