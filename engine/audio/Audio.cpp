/*
 * Keeps the process-wide player pointer, answering with a silent recorder while none is installed,
 * and holds the volume clamp and name cache that the players share.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/audio/RecordingAudio.h"

namespace engine {

namespace {
Audio* gAudio = nullptr;
}

Audio& audio() {
    static RecordingAudio* silent = new RecordingAudio();
    return gAudio ? *gAudio : *silent;
}

void setAudio(Audio* a) {
    gAudio = a;
}

float clampVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

SoundResolver resolvedOnce(SoundResolver resolver) {
    if (!resolver)
        return resolver;
    // Shared through a pointer because std::function copies its callable: copies of the returned
    // resolver then fill and read one cache.
    auto found = std::make_shared<std::unordered_map<std::string, std::string>>();
    return [resolver = std::move(resolver), found](const std::string& name) {
        if (auto it = found->find(name); it != found->end())
            return it->second;
        std::string path = resolver(name);
        if (!path.empty())
            found->emplace(name, path);
        return path;
    };
}

}  // namespace engine
