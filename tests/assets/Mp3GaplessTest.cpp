// The decoder the desktop game plays MP3 through (SDL_mixer) must honour the Info frame our
// encoder writes: a tap's sound starts on its first sample and a loop is exactly its length, so
// it joins end to start with no gap.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/support/TempDir.h"
#include "tools/assetbuild/Files.h"
#include "tools/assetbuild/synth/AudioFile.h"

using namespace assetbuild::synth;

namespace {

// A 10 ms burst at the very start of a second of silence (or, in stereo, of a steady tone).
Audio marked(int channels) {
    Audio a;
    a.channels = channels;
    a.left.assign(kSampleRate, 0.f);
    for (size_t i = 0; i < 441; ++i)
        a.left[i] = float(0.5 * std::sin(2 * M_PI * 1000 * double(i) / kSampleRate));
    if (channels == 2) {
        a.right.resize(a.left.size());
        for (size_t i = 0; i < a.right.size(); ++i)
            a.right[i] = float(0.3 * std::sin(2 * M_PI * 300 * double(i) / kSampleRate));
    }
    return a;
}

TEST(Mp3Gapless, TheGamesDecoderStartsOnTheFirstSampleAndKeepsTheLength) {
    ASSERT_EQ(SDL_setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    testsupport::TempDir dir{"mc-gapless"};
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        Audio a = marked(channels);
        std::vector<uint8_t> mp3;
        std::string error;
        ASSERT_TRUE(encodeMp3(a, 128, mp3, error)) << error;
        std::string path = (dir.path() / "marked.mp3").string();
        ASSERT_TRUE(assetbuild::writeFile(path, mp3.data(), mp3.size(), error)) << error;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        size_t frames = chunk->alen / 4, first = 0;
        while (first < frames && std::abs(s[first * 2]) < 3000)
            ++first;
        EXPECT_EQ(frames, a.frames());
        EXPECT_LE(first, 5u) << "the burst is heard from its first samples";
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
