/*
 * Writes sound requests down as text lines and keeps a small model of what would be playing. Music
 * moves between three states, started effects gather in a list until drainEffects() takes it, and
 * looping ones stay in loops_ until stopped. A resolver, when given, decides whether a sound
 * starts; without one, every name counts as found. No time passes in the model, so a track or
 * effect never ends by itself.
 */
#include "engine/audio/RecordingAudio.h"

#include <cstdio>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

bool RecordingAudio::found(const std::string& file) const {
    if (!resolver_ || !resolver_(file).empty())
        return true;
    log("audio: sound %s not found", file.c_str());
    return false;
}

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    requests_.push_back("playMusic " + file + (loop ? " loop" : ""));
    music_ = file;
    // A missing file still takes over music_ and ends what played before: after a.mp3 and then a
    // missing b.mp3, music() is b.mp3 and the state is stopped.
    musicState_ = found(file) ? MusicState::Playing : MusicState::Stopped;
}

void RecordingAudio::pauseMusic() {
    requests_.push_back("pauseMusic");
    // A stopped track must not become paused, or resumeMusic() would bring it back.
    if (musicState_ == MusicState::Playing)
        musicState_ = MusicState::Paused;
}

void RecordingAudio::resumeMusic() {
    requests_.push_back("resumeMusic");
    if (musicState_ == MusicState::Paused)
        musicState_ = MusicState::Playing;
}

void RecordingAudio::stopMusic() {
    requests_.push_back("stopMusic");
    musicState_ = MusicState::Stopped;
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop) {
    std::string request = "playEffect " + file + (loop ? " loop" : "");
    // A missing sound uses up no id: one asked for between two that are found leaves those two
    // with ids 1 and 2.
    if (!found(file)) {
        requests_.push_back(request + " -> 0");
        return 0;
    }
    unsigned id = ++lastId_;
    requests_.push_back(request + " -> " + std::to_string(id));
    effects_.push_back(file);
    if (loop)
        loops_[id] = file;
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    requests_.push_back("stopEffect " + std::to_string(id));
    // One-shot effects are not in loops_; erasing an absent id changes nothing.
    loops_.erase(id);
}

void RecordingAudio::preloadEffect(const std::string& file) {
    requests_.push_back("preloadEffect " + file);
    // Called only for its log line.
    found(file);
}

void RecordingAudio::pauseEffect(unsigned id) {
    requests_.push_back("pauseEffect " + std::to_string(id));
}

void RecordingAudio::resumeEffect(unsigned id) {
    requests_.push_back("resumeEffect " + std::to_string(id));
}

namespace {
std::string volumeRequest(const char* call, float volume) {
    char text[48];
    // %g drops trailing zeros, so 0.5 prints as 0.5 and 1 as 1.
    std::snprintf(text, sizeof text, "%s %g", call, double(volume));
    return text;
}
}  // namespace

void RecordingAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    // The clamped value is recorded, so a call with 1.5 reads "setMusicVolume 1".
    requests_.push_back(volumeRequest("setMusicVolume", musicVolume_));
}

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    requests_.push_back(volumeRequest("setEffectsVolume", effectsVolume_));
}

void RecordingAudio::pauseAllEffects() {
    requests_.push_back("pauseAllEffects");
}

void RecordingAudio::resumeAllEffects() {
    requests_.push_back("resumeAllEffects");
}

void RecordingAudio::stopAllEffects() {
    requests_.push_back("stopAllEffects");
    loops_.clear();
}

std::string RecordingAudio::musicState() const {
    switch (musicState_) {
        case MusicState::Playing:
            return "playing";
        case MusicState::Paused:
            return "paused";
        case MusicState::Stopped:
            break;
    }
    return "stopped";
}

std::vector<std::string> RecordingAudio::drainEffects() {
    return std::exchange(effects_, {});
}

std::vector<std::string> RecordingAudio::loopingEffects() const {
    std::vector<std::string> out;
    // The map is sorted by id and ids only count up, which gives the order of starting.
    for (const auto& [id, file] : loops_)
        out.push_back(file);
    return out;
}

}  // namespace engine
