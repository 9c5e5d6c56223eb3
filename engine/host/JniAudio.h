#pragma once
// Sound played by the host activity: every request of the game's audio interface becomes a call on
// a Java object the activity handed over (an org.meadowclinic.engine.ClinicAudio), with the path of
// the sound file found through the resource search paths.
#include <jni.h>

#include <memory>

#include "engine/audio/Audio.h"

namespace engine {

class JniAudio : public Audio {
  public:
    // Keeps a global reference to `player` and looks its methods up once, on the thread that hands
    // it over. Null, with one log line, when `player` is null or lacks one of the methods.
    static std::unique_ptr<JniAudio> adopt(JNIEnv* env, jobject player, SoundResolver resolver);
    ~JniAudio() override;
    JniAudio(const JniAudio&) = delete;
    JniAudio& operator=(const JniAudio&) = delete;

    // Each call goes to the Java object on the calling thread (the render thread), attaching it
    // when needed. An exception the object throws costs one log line and is cleared: a play then
    // returns 0 and isMusicPlaying() false. A sound the resolver cannot find is not passed on:
    // one log line, and a track not found stops the one before it.
    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;

    // The object's own ids come back; one of 0 or below reads as "nothing plays", and stopping,
    // pausing or resuming id 0 asks nothing.
    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    // Handed over clamped to 0..1.
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

  private:
    enum Method {
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        IsMusicPlaying,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        PauseEffect,
        ResumeEffect,
        PauseAllEffects,
        ResumeAllEffects,
        StopAllEffects,
        SetMusicVolume,
        SetEffectsVolume,
        MethodCount
    };

    JniAudio(JavaVM* vm, jobject player, SoundResolver resolver);
    // The path to hand over; empty, after one log line, when the sound is not there.
    std::string path(const std::string& file) const;
    // Calls `method` through `invoke(env, player, id)` and answers `fallback` when there is no
    // environment or the call threw.
    template <typename R, typename F>
    R call(Method method, R fallback, F&& invoke) const;
    void callVoid(Method method);
    void callWithId(Method method, unsigned id);
    void callWithVolume(Method method, float volume);

    JavaVM* vm_;
    jobject player_;
    SoundResolver resolver_;
    jmethodID ids_[MethodCount] = {};
};

}  // namespace engine
