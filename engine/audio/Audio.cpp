#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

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

}  // namespace engine
