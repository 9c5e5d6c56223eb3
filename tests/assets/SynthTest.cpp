/*
 * Follows a sound from recipe text to encoded file: parseRecipe builds the instruments and notes,
 * render turns them into Audio, and the encoders write WAV or MP3 bytes. Rendered sound is judged
 * by measured properties, such as loudness, peak, length and the step between samples, within
 * tolerances rather than against stored samples. The small helpers work on half-open ranges of
 * sample indexes, and each test builds its own input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tools/assetbuild/synth/AudioFile.h"
#include "tools/assetbuild/synth/Levels.h"
#include "tools/assetbuild/synth/Recipe.h"
#include "tools/assetbuild/synth/Synth.h"

using namespace assetbuild::synth;

namespace {

Recipe parsed(const std::string& text) {
    Recipe r;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    // After a failed parse the test goes on with whatever `r` holds.
    EXPECT_TRUE(parseRecipe(text, r, error)) << error;
    return r;
}

// The largest jump between neighbouring samples in [from, to), a measure of clicks. A range of
// fewer than two samples gives 0; `to` must not exceed the size.
double maxStep(const std::vector<float>& s, size_t from, size_t to) {
    double m = 0;
    for (size_t i = from + 1; i < to; ++i)
        m = std::max(m, std::fabs(double(s[i]) - s[i - 1]));
    return m;
}

TEST(Pitch, ReadsNoteNamesAndFrequencies) {
    struct Case {
        const char* text;
        double hz;
    };
    // An expected 0 means the text is rejected, as for an unknown letter, a missing octave or a
    // frequency out of range. Notes are tuned from A4 = 440: C4 lies nine semitones lower, 440 x
    // 2^(-9/12) = 261.6256.
    const Case cases[] = {{"A4", 440},  {"C4", 261.6256}, {"C#5", 554.3653},  {"Bb3", 233.0819},
                          {"A0", 27.5}, {"220", 220},     {"1250.5", 1250.5}, {"H4", 0},
                          {"A", 0},     {"A44", 0},       {"C#", 0},          {"-5", 0},
                          {"30000", 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(parsePitch(c.text), c.hz, 1e-3) << c.text;
}

TEST(RecipeText, SeqHoldsRestsChordsAndCopies) {
    Recipe r = parsed(
        "tempo 120 # two beats a second\n"
        "instrument a wave=square\n"
        "instrument b\n"
        "seq a 0 0.5 : C4 _ _ - E4+G4 C#5*0.25\n"
        "note b 1 1 A4\n"
        "copy 0 3 4 2 a\n");
    // The seq gives four notes (C4, E4, G4, C#5) and the note line a fifth. The copy repeats the
    // four notes of `a` twice, adding eight.
    ASSERT_EQ(r.notes.size(), 5u + 8u);
    const Note& held = r.notes[0];
    // C4's own step and two "_" steps make 3 x 0.5 = 1.5. Tempo 120 does not halve it, so notes
    // keep their times in beats.
    EXPECT_DOUBLE_EQ(held.length, 1.5);
    EXPECT_DOUBLE_EQ(r.notes[1].start, 2);  // after a rest
    EXPECT_DOUBLE_EQ(r.notes[2].start, 2);  // the chord's second note
    EXPECT_DOUBLE_EQ(r.notes[3].velocity, 0.25);
    int copiesOfB = 0;
    for (size_t i = 5; i < r.notes.size(); ++i)
        copiesOfB += r.notes[i].instrument == 1;
    EXPECT_EQ(copiesOfB, 0) << "copy was limited to instrument a";
    // The copies start at 4 and are 3 apart, so the second block of four, from index 9, begins at
    // 4 + 3 = 7.
    EXPECT_DOUBLE_EQ(r.notes[5].start, 4);
    EXPECT_DOUBLE_EQ(r.notes[9].start, 7);
    EXPECT_EQ(r.instruments[0].wave, Wave::Square);
}

TEST(RecipeText, ReportsTheFirstBadLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each expected text is a part of the message, so some cases leave out the line number. The
    // last two concern the recipe as a whole rather than one line.
    const Case cases[] = {
        {"instrument a\nbogus 1\n", "line 2: unknown command \"bogus\""},
        {"instrument a\nnote a 0 1 X9\n", "line 2: note: bad pitch"},
        {"note z 0 1 A4\n", "line 1: note: no instrument \"z\""},
        {"instrument a wave=organ\n", "line 1: instrument a: bad setting \"wave=organ\""},
        {"instrument a lowpass=5\n", "bad setting"},
        {"instrument a\ninstrument a\n", "line 2: instrument \"a\" defined twice"},
        {"instrument a\nseq a 0 1 : _ C4\n", "\"_\" with no note"},
        {"instrument a\nseq a 0 1 C4\n", "line 2: seq: expected"},
        {"tempo 0\n", "line 1: tempo: 0 is outside"},
        {"kind loud\n", "line 1: kind: expected effect or music"},
        {"loop\ninstrument a\nnote a 0 1 A4\n", "a loop needs a length"},
        {"instrument a\n", "no notes"},
    };
    for (const Case& c : cases) {
        Recipe r;
        std::string error;
        EXPECT_FALSE(parseRecipe(c.text, r, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    }
}

// Mean power in dB relative to full scale: a constant 0.5 gives 10 log10(0.25), about -6 dB. The
// range must not be empty, and pure silence gives minus infinity.
double rmsDb(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return 10 * std::log10(sum / double(to - from));
}

// A late, short note with a long silent release: the silence goes from both ends, the rest lands
// at the effects' loudness with ramps at the cut ends.
TEST(Render, OneShotIsCutToItsSoundLevelledAndFaded) {
    // `quiet` has no decay and no sustain, so it is silent but still spans 0 to 0.7 s with its
    // release. Only `a`, from 0.25 to 0.55 s, is heard, so about 0.3 s should remain.
    Recipe r = parsed(
        "instrument a wave=saw attack=0 decay=0 sustain=1 release=0\n"
        "instrument quiet wave=sine attack=0 decay=0 sustain=0 release=0.5\n"
        "note quiet 0 0.2 440\n"
        "note a 0.25 0.3 A3\n");
    Audio a = render(r);
    EXPECT_NEAR(double(a.frames()), 0.3 * kSampleRate, 0.003 * kSampleRate);
    Levels l = measureLevels(a);
    EXPECT_NEAR(l.loudness, loudnessTarget(SoundKind::Effect), 0.1);
    EXPECT_LE(l.peakDb, kRenderPeakDb + 0.01);
    EXPECT_EQ(a.left.front(), 0.f);
    EXPECT_NEAR(a.left.back(), 0.f, 1e-6);
    // The fades are short ramps, not a hard edge: no step larger than the wave itself makes.
    EXPECT_LT(maxStep(a.left, 0, 200), 0.1);
}

TEST(Render, MusicSitsUnderTheEffectsAndAPeakyEffectStopsAtTheCeiling) {
    // The same body is rendered twice, so the kind is the only difference; without a kind line the
    // recipe is an effect.
    const char* body = "instrument a attack=0.01 decay=0 sustain=1 release=0.01\nnote a 0 1 440\n";
    Levels music = measureLevels(render(parsed(std::string("kind music\n") + body)));
    Levels effect = measureLevels(render(parsed(body)));
    EXPECT_NEAR(music.loudness, loudnessTarget(SoundKind::Music), 0.1);
    EXPECT_NEAR(effect.loudness - music.loudness, 4, 0.1);
    // A lone click a second long has far more peak than body.
    Levels click = measureLevels(
        render(parsed("instrument c wave=sine attack=0 decay=0.003 sustain=0 release=0\n"
                      "instrument bed attack=0 decay=0 sustain=1 release=0 gain=0.001\n"
                      "note c 0 0.003 2000\nnote bed 0 1.5 300\n")));
    // Raising the click to the loudness target would push its peak over the ceiling, so the peak
    // sets the gain and the loudness falls short.
    EXPECT_NEAR(click.peakDb, kRenderPeakDb, 0.01);
    EXPECT_LT(click.loudness, loudnessTarget(SoundKind::Effect) - 3);
}

TEST(Render, RollsOffAboveTwelveKilohertz) {
    Recipe r = parsed(
        "instrument a attack=0.01 decay=0 sustain=1 release=0.01\n"
        "note a 0 0.3 1000\nnote a 0.5 0.3 14000\nnote a 1 0.3 17000\n"
        "note a 1.5 0.1 1000\n");  // keeps the quiet middle from being cut as silence
    Audio a = render(r);
    // Turns seconds into a sample index. Each measured window starts 0.05 s into its note and ends
    // 0.05 s before the note's end, clear of attack and release.
    auto at = [](double s) { return size_t(s * kSampleRate); };
    double pass = rmsDb(a.left, at(0.05), at(0.25));
    // Measured against the 1000 Hz note of the same render, so the gain applied to the whole sound
    // cancels out.
    EXPECT_LT(rmsDb(a.left, at(0.55), at(0.75)), pass - 8);
    EXPECT_LT(rmsDb(a.left, at(1.05), at(1.25)), pass - 25);
}

// A note that runs past a loop's end carries on at its start, so the seam is as smooth as the
// middle of the sound.
TEST(Render, LoopSeamHasNoStep) {
    // The notes end at 1.25 and 1.5 s, before their releases, so both run past the 1 s loop.
    Recipe r = parsed(
        "length 1\nloop\n"
        "instrument pad wave=sine attack=0.2 decay=0 sustain=1 release=0.2\n"
        "note pad 0.25 1 227\n"
        "note pad 0.5 1 331\n");
    Audio a = render(r);
    ASSERT_EQ(a.frames(), size_t(kSampleRate));
    // The jump a player makes from the last sample back to the first.
    double seam = std::fabs(double(a.left.front()) - a.left.back());
    double inside = maxStep(a.left, 0, a.frames());
    EXPECT_LE(seam, inside * 1.05);
    // Without this, a loop that dropped the tail and began in silence could still pass the step
    // check.
    EXPECT_GT(std::fabs(a.left.front()), 0.01) << "the wrapped tail should be heard at the start";
}

TEST(Render, StereoPanningFavoursOneSide) {
    Recipe r = parsed("stereo\ninstrument a pan=-0.8\nnote a 0 0.2 440\n");
    Audio a = render(r);
    ASSERT_EQ(a.right.size(), a.left.size());
    double l = 0, rr = 0;
    for (size_t i = 0; i < a.frames(); ++i)
        l += std::fabs(a.left[i]), rr += std::fabs(a.right[i]);
    EXPECT_GT(l, 3 * rr);
}

TEST(WavFile, HeaderDescribesTheSamples) {
    Audio a;
    a.channels = 2;
    a.left = {0.f, 0.5f, -1.f};
    a.right = {1.f, -0.5f, 0.f};
    std::vector<uint8_t> b = encodeWav(a);
    // A 44-byte header, then 3 frames of 2 channels at 2 bytes each.
    ASSERT_EQ(b.size(), 44u + 3 * 4);
    auto u32 = [&](size_t at) {
        // Little-endian. The top byte is widened to unsigned first, since shifting a value of 128
        // or more by 24 would overflow an int.
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
    };
    auto s16 = [&](size_t at) { return int16_t(b[at] | b[at + 1] << 8); };
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(40), 12u);
    // Samples alternate left and right, so byte 48 is left[1] and byte 52 is left[2]. Full scale
    // is 32767 both ways: 0.5 becomes 16383.5, rounded to 16384, and -1 becomes -32767, not
    // -32768.
    EXPECT_EQ(s16(44), 0);
    EXPECT_EQ(s16(46), 32767);
    EXPECT_EQ(s16(48), 16384);
    EXPECT_EQ(s16(52), -32767);
}

// MP3 ringing makes sharp sounds overshoot; what a player decodes must still stay under -1 dBFS,
// and the whole sound must come back out.
TEST(Mp3File, DecodesUnderTheCeilingAtFullLength) {
    Recipe r = parsed(
        "instrument a wave=square attack=0 decay=0 sustain=1 release=0\n"
        "instrument n wave=noise attack=0 decay=0.05 sustain=0 release=0\n"
        "note a 0 0.5 110\nnote n 0.2 0.05 1\n");
    Audio a = render(r);
    // Puts the peak at -0.5 dBFS, about 0.944, above the -1.1 dB ceiling of about 0.881, so the
    // encoder has to turn the sound down. Scaling the left channel is enough because the recipe is
    // not stereo.
    float toHalfDb = float(std::pow(10.0, -0.5 / 20) / peakOf(a));
    for (float& v : a.left)
        v *= toHalfDb;
    std::vector<uint8_t> mp3;
    std::string error;
    ASSERT_TRUE(encodeMp3UnderCeiling(a, 96, -1.1, mp3, error)) << error;
    Audio back;
    ASSERT_TRUE(decodeMp3(mp3, back, error)) << error;
    EXPECT_LE(peakOf(back), std::pow(10.0, -1.1 / 20));
    // With the ceiling check this brackets the decoded peak between about 0.708 and 0.881.
    EXPECT_GT(peakOf(back), std::pow(10.0, -3.0 / 20)) << "turned down no more than needed";
    EXPECT_EQ(back.frames(), a.frames()) << "encoder delay and padding dropped";
}

}  // namespace
