#pragma once
// Silent audio that remembers what it was asked, for the headless host and tests.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

class RecordingAudio : public Audio {
  public:
    RecordingAudio() = default;
    // With a resolver, a sound it cannot find plays nothing and logs one line, as real sound does.
    explicit RecordingAudio(SoundResolver resolver)
        : resolver_(resolvedOnce(std::move(resolver))) {}

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicState_ == MusicState::Playing; }

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

    // The track last started (kept when it stops); empty before the first.
    const std::string& music() const { return music_; }
    // "playing", "paused" or "stopped".
    std::string musicState() const;

    // Every request, oldest first, as one short line each: "playMusic stage5back.mp3 loop",
    // "pauseMusic", "playEffect button.mp3", "playEffect getMifeng.wav loop -> 3", "stopEffect 3".
    const std::vector<std::string>& requests() const { return requests_; }
    // The effects that started playing since the last drain, oldest first.
    std::vector<std::string> drainEffects();
    // Looping effects started and not stopped since, in the order they started.
    std::vector<std::string> loopingEffects() const;

  private:
    enum class MusicState { Stopped, Paused, Playing };
    bool found(const std::string& file) const;

    SoundResolver resolver_;
    std::string music_;
    MusicState musicState_ = MusicState::Stopped;
    std::vector<std::string> requests_;
    std::vector<std::string> effects_;
    std::map<unsigned, std::string> loops_;
    unsigned lastId_ = 0;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
