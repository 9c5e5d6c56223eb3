#include "engine/resources/ResourceAssets.h"

#include "engine/core/Log.h"
#include "engine/resources/ParticleDescription.h"

namespace engine {

std::shared_ptr<const ParticleConfig> ResourceAssets::particles(const std::string& file) {
    if (auto it = particles_.find(file); it != particles_.end())
        return it->second;
    std::string why;
    std::string path = paths_.find(file, why);
    if (path.empty()) {
        log("particle description \"%s\": %s", file.c_str(), why.c_str());
        return nullptr;
    }
    // The reader logs its own failures; only good descriptions are kept, so a fixed file is
    // picked up on the next request.
    auto config = readParticleDescription(path);
    if (config)
        particles_.emplace(file, config);
    return config;
}

}  // namespace engine
