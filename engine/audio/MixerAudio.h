#pragma once
// Real sound through SDL_mixer: MP3 and WAV, one streamed background track and decoded effects
// mixed on channels.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerAudio : public Audio {
  public:
    // Opens the audio device (SDL's audio subsystem is started here and stopped by the
    // destructor). Without a device: one log line, ok() is false, and every call stays silent.
    explicit MixerAudio(SoundResolver resolver, int frequency = 44100, int channels = 16);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool ok() const { return open_; }

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;

    // A missing or undecodable effect logs one line the first time it is asked for and plays
    // nothing, then or later.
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
    void filesArrived() override;

  private:
    Mix_Chunk* effect(const std::string& file);
    // The channel now playing effect `id`, or -1.
    int channelOf(unsigned id) const;
    void freeMusic();

    SoundResolver resolver_;
    bool open_ = false;
    Mix_Music* music_ = nullptr;
    // The track last asked for while its file was not there, for filesArrived().
    struct Missing {
        std::string file;
        bool loop = false, paused = false;
    } missingMusic_;
    // Decoded once, kept until the end; null for a sound that could not be had.
    std::map<std::string, Mix_Chunk*> effects_;
    // The effect id last started on each channel, so an old id never stops a newer sound.
    std::vector<unsigned> channelIds_;
    unsigned lastId_ = 0;
};

}  // namespace engine
