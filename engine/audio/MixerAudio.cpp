/*
 * Plays one music track and channel-mixed effects through SDL_mixer, staying silent when the
 * device failed to open. A file name goes through the caching resolver to a path, then to a loaded
 * track or to a chunk kept in effects_. Effect ids come from a rising counter and are stored per
 * channel, so a later stop, pause or resume searches for its id and finds nothing once a newer
 * sound has taken the channel. Music whose file was not found is remembered in missingMusic_ and
 * tried again by filesArrived().
 */
#include "engine/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if !defined(__EMSCRIPTEN__)
#include <alsa/asoundlib.h>
#endif

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

MixerAudio::~MixerAudio() {
    if (!open_)
        return;
    // Playback stops first, then the track and chunks are freed while the mixer is still open;
    // SDL's audio subsystem goes last.
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& [name, chunk] : effects_)
        if (chunk)
            Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

#if defined(__EMSCRIPTEN__)
// The browser's sound goes through Web Audio: no ALSA there.
void quietAlsa(bool) {}
#else
// ALSA writes its own lines straight to standard error while SDL looks for a device; without a
// sound card that is eight lines for one fact, which our own line says.
void ignoreAlsaLine(const char*, int, const char*, int, const char*, ...) {}
void quietAlsa(bool quiet) {
    snd_lib_error_set_handler(quiet ? ignoreAlsaLine : nullptr);
}
#endif

}  // namespace

MixerAudio::MixerAudio(SoundResolver resolver, int frequency, int channels)
    : resolver_(resolvedOnce(std::move(resolver))) {
    quietAlsa(true);
    // The && keeps Mix_OpenAudio from running when SDL's audio did not start. The 2 asks for
    // stereo output; `channels` is the separate number of mixing channels, allocated below.
    bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                  Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    quietAlsa(false);
    if (!opened) {
        log("audio: no sound card, the game plays on in silence (%s)", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // WAV needs no decoder library; without MP3 the effects and tracks in it log as undecodable.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        log("audio: no MP3 decoder (%s)", Mix_GetError());
    // One slot for each channel SDL_mixer really allocated. 0 means no effect, and channelOf()
    // refuses id 0 so that it cannot match such a slot.
    channelIds_.assign(size_t(Mix_AllocateChannels(channels)), 0);
    open_ = true;
}

void MixerAudio::freeMusic() {
    if (!music_)
        return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void MixerAudio::playMusic(const std::string& file, bool loop) {
    if (!open_)
        return;
    freeMusic();
    missingMusic_ = {};
    std::string path = resolver_ ? resolver_(file) : file;
    if (path.empty()) {
        log("audio: music %s not found", file.c_str());
        missingMusic_ = {file, loop, false};
        return;
    }
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        // A file that is there but cannot be decoded is not remembered in missingMusic_, so
        // filesArrived() does not try it again.
        log("audio: cannot decode music %s (%s)", path.c_str(), Mix_GetError());
        return;
    }
    // 1 plays once: SDL_mixer versions differ on what 0 means.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log("audio: cannot play music %s (%s)", path.c_str(), Mix_GetError());
        freeMusic();
        return;
    }
    // A pause asked for before any track played must not hold the new one.
    if (Mix_PausedMusic())
        Mix_ResumeMusic();
}

void MixerAudio::pauseMusic() {
    // Noted even with no track loaded, so that one still waiting for its file starts paused. With
    // no file name waiting the flag has no effect, and playMusic() resets it.
    missingMusic_.paused = true;
    if (music_)
        Mix_PauseMusic();
}

void MixerAudio::resumeMusic() {
    missingMusic_.paused = false;
    if (music_)
        Mix_ResumeMusic();
}

void MixerAudio::stopMusic() {
    missingMusic_ = {};
    if (music_)
        Mix_HaltMusic();
}

void MixerAudio::filesArrived() {
    // Dropping the null entries makes the next play ask the resolver again; decoded chunks stay.
    for (auto it = effects_.begin(); it != effects_.end();)
        it = it->second ? std::next(it) : effects_.erase(it);
    if (missingMusic_.file.empty())
        return;
    // A copy, because playMusic() clears missingMusic_: that would empty the name it was passed by
    // reference and lose the pause flag.
    Missing wanted = missingMusic_;
    playMusic(wanted.file, wanted.loop);
    if (wanted.paused)
        pauseMusic();
}

bool MixerAudio::isMusicPlaying() const {
    // Mix_PlayingMusic() also counts a paused track as playing, hence the extra test.
    return music_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

Mix_Chunk* MixerAudio::effect(const std::string& file) {
    auto it = effects_.find(file);
    if (it != effects_.end())
        return it->second;
    Mix_Chunk* chunk = nullptr;
    std::string path = resolver_ ? resolver_(file) : file;
    if (path.empty()) {
        log("audio: sound %s not found", file.c_str());
    } else {
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk)
            log("audio: cannot decode sound %s (%s)", path.c_str(), Mix_GetError());
    }
    // A failure is stored as null too, so the sound is neither searched for nor logged at each
    // play.
    effects_[file] = chunk;
    return chunk;
}

unsigned MixerAudio::playEffect(const std::string& file, bool loop) {
    if (!open_)
        return 0;
    Mix_Chunk* chunk = effect(file);
    if (!chunk)
        return 0;
    // The first -1 picks a free channel. The last argument counts repeats, so 0 plays once and -1
    // goes on without end.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || size_t(channel) >= channelIds_.size()) {
        log("audio: no free channel for %s", file.c_str());
        return 0;
    }
    channelIds_[size_t(channel)] = ++lastId_;
    return lastId_;
}

void MixerAudio::preloadEffect(const std::string& file) {
    if (open_)
        effect(file);
}

int MixerAudio::channelOf(unsigned id) const {
    if (!open_ || id == 0)
        return -1;
    // A finished sound's id stays in its slot until another effect takes the channel, so the
    // channel found may already be quiet.
    for (size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id)
            return int(ch);
    return -1;
}

void MixerAudio::stopEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch < 0)
        return;
    Mix_HaltChannel(ch);
    channelIds_[size_t(ch)] = 0;
}

void MixerAudio::pauseEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0)
        Mix_Pause(ch);
}

void MixerAudio::resumeEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0)
        Mix_Resume(ch);
}

void MixerAudio::setMusicVolume(float volume) {
    if (open_)
        Mix_VolumeMusic(int(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)));
}

void MixerAudio::setEffectsVolume(float volume) {
    if (open_)
        Mix_Volume(-1, int(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)));
}

void MixerAudio::pauseAllEffects() {
    if (open_)
        Mix_Pause(-1);
}

void MixerAudio::resumeAllEffects() {
    if (open_)
        Mix_Resume(-1);
}

void MixerAudio::stopAllEffects() {
    if (!open_)
        return;
    Mix_HaltChannel(-1);
    channelIds_.assign(channelIds_.size(), 0);
}

}  // namespace engine
