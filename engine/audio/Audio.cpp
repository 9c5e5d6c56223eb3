#include "engine/audio/Audio.h"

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

}  // namespace engine
