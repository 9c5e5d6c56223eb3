#pragma once
// A sound recipe: instruments (an oscillator through an envelope and a filter) and the notes they
// play. Times are in beats of `tempo` (60 by default, so a beat is a second). The text format is
// described in assets/schemas/sounds.md.
#include <cstdint>
#include <string>
#include <vector>

namespace assetbuild::synth {

enum class Wave : uint8_t { Sine, Triangle, Square, Saw, Pulse, Noise };

// Picks the loudness a sound is brought to: effects sit above the music under them.
enum class SoundKind : uint8_t { Effect, Music };

struct Partial {
    double ratio = 1, level = 0;
};

struct Instrument {
    std::string name;
    Wave wave = Wave::Sine;
    double duty = 0.5;                                  // pulse width, 0..1
    double attack = 0.005, decay = 0.1, sustain = 0.7;  // seconds, seconds, level 0..1
    double release = 0.05;                              // seconds after the note's end
    double gain = 0.5, pan = 0;                         // linear; -1 left .. 1 right
    double bend = 0;                                    // semitones, reached at bendTime
    double bendTime = 0;                                // seconds; 0 means the note's length
    double vibratoRate = 0, vibratoDepth = 0;           // Hz, semitones
    double tremoloRate = 0, tremoloDepth = 0;           // Hz, 0..1
    double detune = 0;                                  // cents; adds a second oscillator
    double fmRatio = 0, fmIndex = 0;                    // sine modulator, fades with the envelope
    std::vector<Partial> partials;                      // extra sines over the fundamental
    double lowpassFrom = 0, lowpassTo = 0;              // Hz, swept over the note; 0 = off
    double highpassFrom = 0, highpassTo = 0;
    double resonance = 0.707;  // filter Q
    double echo = 0;           // send level to the recipe's echo
    uint32_t seed = 1;         // noise
};

struct Note {
    int instrument = 0;
    double start = 0, length = 0;  // beats
    double frequency = 0;          // Hz
    double velocity = 1;
};

struct Recipe {
    double tempo = 60;
    double length = -1;  // beats; -1: until the last note has died away
    bool loop = false;   // the end joins the start: tails wrap round, no fades
    int channels = 1;
    int bitrate = 96;  // kbit/s, MP3 only
    SoundKind kind = SoundKind::Effect;
    double fadeIn = 0.002, fadeOut = 0.01;  // seconds, one-shot sounds only
    double echoTime = 0, echoFeedback = 0;  // seconds, 0..0.95
    std::vector<Instrument> instruments;
    std::vector<Note> notes;

    double secondsPerBeat() const { return 60.0 / tempo; }
};

// "A4" = 440 Hz, "C#5", "Bb3", or a frequency in Hz ("220", "1250.5"). Returns 0 when the text is
// neither.
double parsePitch(const std::string& text);

// Fails with "line N: ..." on the first line it cannot read.
bool parseRecipe(const std::string& text, Recipe& out, std::string& error);

}  // namespace assetbuild::synth
