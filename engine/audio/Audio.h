#pragma once
// The sound the game hears: one looping background track and short effects. Backends: SDL_mixer
// (real sound) and a silent one that records every request.
#include <string>

namespace engine {

class Audio {
public:
    virtual ~Audio() = default;

    // Background track: one at a time; playing a new one replaces the old.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;

    // Effects; the returned id can stop a looping effect. 0 when nothing plays (missing file).
    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
};

// The process-wide player; the host installs one before the first scene. Never null: until a host
// installs one, a silent recorder answers.
Audio& audio();
void setAudio(Audio* a);

}  // namespace engine
