#pragma once
// The sound the game hears: one looping background track and short effects. Backends: SDL_mixer
// (real sound), a silent one that records every request, and on Android the activity's player
// over JNI (engine/host/JniAudio.h).
#include <functional>
#include <string>

namespace engine {

class Audio {
  public:
    virtual ~Audio() = default;

    // Background track: one at a time; playing a new one replaces the old, and plays even when the
    // old one was paused. Pause and resume act only on a track that is there.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;

    // Effects; the returned id can stop, pause or resume that one sound. 0 when nothing plays
    // (missing file). Preloading decodes a sound ahead, so its first play starts at once.
    virtual void preloadEffect(const std::string& file) = 0;
    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;

    // Volumes from 0 (silent) to 1 (as recorded); values outside are clamped. The effects'
    // volume applies to every effect, playing or not yet started.
    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;

    // Sound files may come after the game first asked for them (the web page fetches them in
    // packages): a background track asked for but not found then plays, paused if a pause came
    // after it, and effects not found are looked for again at their next play.
    virtual void filesArrived() {}
};

// A volume clamped to 0..1; NaN reads as silence.
float clampVolume(float volume);

// Turns a bare sound name ("button.mp3") into a path to open; empty when there is no such file.
// Hosts pass one built on the resource search paths.
using SoundResolver = std::function<std::string(const std::string& name)>;

// The same answers as `resolver`, each name found once: a sound played again searches nothing. A
// name not found is asked again next time, since files may still arrive (the web page's later
// packages).
SoundResolver resolvedOnce(SoundResolver resolver);

// The process-wide player; the host installs one before the first scene. Never null: until a host
// installs one, or after setAudio(nullptr), a silent recorder answers.
Audio& audio();
void setAudio(Audio* a);

}  // namespace engine
