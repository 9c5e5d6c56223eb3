// Real mixing on SDL's disk driver: what would reach the speakers is written to a raw file
// (signed 16-bit stereo at 44.1 kHz) that the tests read back.
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "engine/audio/MixerAudio.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

// Tones played together differ in pitch, so that they can never cancel out.
std::vector<int16_t> tone(double seconds, double hz) {
    std::vector<int16_t> pcm(size_t(seconds * kRate));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(12000 * std::sin(2 * M_PI * hz * double(i) / kRate));
    return pcm;
}

void writeFile(const fs::path& p, const void* data, size_t size) {
    std::ofstream(p, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}

void writeWav(const fs::path& p, const std::vector<int16_t>& pcm) {
    auto le32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xff);
    };
    auto le16 = [](std::string& s, uint16_t v) {
        s += char(v & 0xff);
        s += char(v >> 8);
    };
    const uint32_t bytes = uint32_t(pcm.size() * 2);
    std::string h = "RIFF";
    le32(h, 36 + bytes);
    h += "WAVEfmt ";
    le32(h, 16);
    le16(h, 1);  // PCM
    le16(h, 1);  // mono
    le32(h, kRate);
    le32(h, kRate * 2);
    le16(h, 2);
    le16(h, 16);
    h += "data";
    le32(h, bytes);
    h.append(reinterpret_cast<const char*>(pcm.data()), bytes);
    writeFile(p, h.data(), h.size());
}

void writeMp3(const fs::path& p, std::vector<int16_t> pcm) {
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, kRate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    ASSERT_EQ(lame_init_params(lame), 0);
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 14400);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(pcm.size()), mp3.data(),
                               int(mp3.size()));
    ASSERT_GE(n, 0);
    int m = lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
    ASSERT_GE(m, 0);
    lame_close(lame);
    writeFile(p, mp3.data(), size_t(n + m));
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class MixerAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        out = dir / "out.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        writeWav(dir / "beep.wav", tone(0.4, 440));
        writeMp3(dir / "tune.mp3", tone(0.6, 660));
        writeFile(dir / "junk.mp3", "not a sound at all", 18);
        writeFile(dir / "junk.wav", "RIFF\x10\0\0\0WAVEjunk", 16);
        LogBuffer::shared().drain();
    }

    std::unique_ptr<MixerAudio> makeAudio() {
        auto a = std::make_unique<MixerAudio>([this](const std::string& name) {
            fs::path p = dir / name;
            return fs::exists(p) ? p.string() : std::string();
        });
        EXPECT_TRUE(a->ok());
        return a;
    }

    // Bytes the device has written so far (a little behind real time, by the file's buffering).
    size_t written() const { return fs::exists(out) ? size_t(fs::file_size(out)) : 0; }

    // Lets `ms` of sound reach the file (stereo 16-bit at kRate). Measured in output, not in wall
    // time, so a loaded machine takes longer but the test still sees the same stretch of sound.
    void advance(int ms) const {
        const size_t target = written() + size_t(ms) * kRate * 4 / 1000;
        for (int i = 0; i < 3000 && written() < target; ++i)
            sleepMs(5);
    }

    // Samples louder than the faintest trace of the test tone, between two byte offsets.
    size_t loudSamples(size_t from, size_t to = SIZE_MAX) const {
        std::ifstream in(out, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string raw = ss.str();
        to = std::min(to, raw.size()) & ~size_t(1);
        size_t loud = 0;
        for (size_t i = from & ~size_t(1); i < to; i += 2) {
            int16_t s = int16_t(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8));
            loud += std::abs(s) > 2000;
        }
        return loud;
    }

    testsupport::TempDir temp{"mc-audio"};
    fs::path dir = temp.path(), out;
};

TEST_F(MixerAudioTest, WavAndMp3ReachTheOutputAsEffectsAndAsMusic) {
    struct Case {
        const char* name;
        std::function<void(MixerAudio&)> play;
    };
    const std::vector<Case> cases = {
        {"wav effect", [](MixerAudio& a) { EXPECT_NE(a.playEffect("beep.wav"), 0u); }},
        {"mp3 effect", [](MixerAudio& a) { EXPECT_NE(a.playEffect("tune.mp3"), 0u); }},
        {"mp3 music", [](MixerAudio& a) { a.playMusic("tune.mp3", false); }},
        {"wav music", [](MixerAudio& a) { a.playMusic("beep.wav", true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = makeAudio();
        advance(100);
        size_t before = written();
        c.play(*a);
        advance(350);
        a.reset();  // closes the device, which flushes the file
        EXPECT_EQ(loudSamples(0, before), 0u) << "silence before anything plays";
        // A tenth of a second of tone at least, both channels.
        EXPECT_GT(loudSamples(before), size_t(kRate / 10));
    }
    EXPECT_TRUE(LogBuffer::shared().drain().empty());
}

TEST_F(MixerAudioTest, MissingOrUndecodableSoundPlaysNothingAndLogsOnce) {
    auto a = makeAudio();
    for (const char* name : {"nothere.mp3", "junk.mp3", "junk.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(a->playEffect(name), 0u);
        EXPECT_EQ(a->playEffect(name, true), 0u);
        EXPECT_EQ(LogBuffer::shared().drain().size(), 1u) << "once per name, not per play";
        a->playMusic(name, true);
        EXPECT_FALSE(a->isMusicPlaying());
        EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);
    }
    advance(150);
    a.reset();
    EXPECT_EQ(loudSamples(0), 0u);
}

TEST_F(MixerAudioTest, PausedMusicIsSilentAndResumes) {
    auto a = makeAudio();
    a->pauseMusic();  // before any track, as the launch does with sound off
    a->playMusic("tune.mp3", true);
    EXPECT_TRUE(a->isMusicPlaying());
    advance(300);
    a->pauseMusic();
    EXPECT_FALSE(a->isMusicPlaying());
    advance(150);  // what was mixed before the pause drains out
    size_t pausedFrom = written();
    advance(300);
    size_t pausedTo = written();
    a->resumeMusic();
    EXPECT_TRUE(a->isMusicPlaying());
    advance(300);
    a->stopMusic();
    EXPECT_FALSE(a->isMusicPlaying());
    a->resumeMusic();
    EXPECT_FALSE(a->isMusicPlaying()) << "a stopped track stays stopped";
    a.reset();

    ASSERT_GT(pausedTo, pausedFrom);
    EXPECT_GT(loudSamples(0, pausedFrom), size_t(kRate / 10));
    EXPECT_EQ(loudSamples(pausedFrom, pausedTo), 0u);
    EXPECT_GT(loudSamples(pausedTo), size_t(kRate / 10));
}

TEST_F(MixerAudioTest, LoopingEffectStopsByIdPauseOrStopAll) {
    struct Case {
        const char* name;
        std::function<void(MixerAudio&, unsigned)> silence;
    };
    const std::vector<Case> cases = {
        {"stop by id", [](MixerAudio& a, unsigned id) { a.stopEffect(id); }},
        {"stop all", [](MixerAudio& a, unsigned) { a.stopAllEffects(); }},
        {"pause all", [](MixerAudio& a, unsigned) { a.pauseAllEffects(); }},
        {"pause by id", [](MixerAudio& a, unsigned id) { a.pauseEffect(id); }},
        {"effects volume 0", [](MixerAudio& a, unsigned) { a.setEffectsVolume(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = makeAudio();
        unsigned loop = a->playEffect("beep.wav", true);
        unsigned once = a->playEffect("tune.mp3");
        ASSERT_NE(loop, 0u);
        // The 0.4 s sound goes on past its length only because it loops.
        advance(700);
        c.silence(*a, loop);
        if (std::string(c.name) == "stop by id" || std::string(c.name) == "pause by id")
            a->stopEffect(once);  // already over: must not touch anything else
        advance(150);
        size_t from = written();
        advance(300);
        size_t to = written();
        a.reset();
        EXPECT_GT(loudSamples(0, from), size_t(kRate / 2));
        EXPECT_EQ(loudSamples(from, to), 0u);
    }
}

TEST_F(MixerAudioTest, ResumedEffectsPlayOn) {
    struct Case {
        const char* name;
        std::function<void(MixerAudio&, unsigned)> pause, resume;
    };
    const std::vector<Case> cases = {
        {"all", [](MixerAudio& a, unsigned) { a.pauseAllEffects(); },
         [](MixerAudio& a, unsigned) { a.resumeAllEffects(); }},
        {"by id", [](MixerAudio& a, unsigned id) { a.pauseEffect(id); },
         [](MixerAudio& a, unsigned id) { a.resumeEffect(id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = makeAudio();
        unsigned id = a->playEffect("beep.wav", true);
        advance(200);
        c.pause(*a, id);
        advance(150);
        size_t from = written();
        advance(200);
        size_t to = written();
        c.resume(*a, id);
        advance(300);
        a.reset();
        EXPECT_EQ(loudSamples(from, to), 0u);
        EXPECT_GT(loudSamples(to), size_t(kRate / 10));
    }
}

TEST_F(MixerAudioTest, MusicVolumeZeroIsSilentAndOneIsAsRecorded) {
    auto a = makeAudio();
    a->setMusicVolume(0);
    a->playMusic("tune.mp3", true);
    advance(300);
    size_t quietTo = written();
    a->setMusicVolume(7);  // clamped to full volume
    advance(150);
    size_t from = written();
    advance(300);
    a.reset();
    EXPECT_EQ(loudSamples(0, quietTo), 0u);
    EXPECT_GT(loudSamples(from), size_t(kRate / 10));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The web page fetches most sounds after the game has started: what was asked for before its
// file came plays once the files are there, and a pause given meanwhile holds.
TEST_F(MixerAudioTest, SoundsAskedForBeforeTheirFilesCamePlayWhenTheyArrive) {
    for (bool pausedMeanwhile : {false, true}) {
        SCOPED_TRACE(pausedMeanwhile);
        fs::remove(dir / "late.mp3");
        fs::remove(dir / "late.wav");
        auto a = makeAudio();
        a->playMusic("late.mp3", true);
        EXPECT_EQ(a->playEffect("late.wav"), 0u);
        if (pausedMeanwhile)
            a->pauseMusic();
        a->filesArrived();
        EXPECT_FALSE(a->isMusicPlaying()) << "still not there";
        fs::copy_file(dir / "tune.mp3", dir / "late.mp3");
        fs::copy_file(dir / "beep.wav", dir / "late.wav");
        a->filesArrived();
        EXPECT_EQ(a->isMusicPlaying(), !pausedMeanwhile);
        EXPECT_NE(a->playEffect("late.wav"), 0u);
        a->stopMusic();
        a->filesArrived();
        EXPECT_FALSE(a->isMusicPlaying()) << "a track stopped since is not started again";
        LogBuffer::shared().drain();
    }
}

}  // namespace
}  // namespace engine
