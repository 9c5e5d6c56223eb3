#pragma once
#include <vector>

#include "tools/assetbuild/synth/Recipe.h"

namespace assetbuild::synth {

constexpr int kSampleRate = 44100;
// Nothing is synthesised above this: bright partials up there are shrill to young ears.
constexpr double kRollOffHz = 12000;
// The loudest sample render() leaves, dBFS; the MP3 codec's ringing may add a few tenths.
constexpr double kRenderPeakDb = -1.5;

// Integrated loudness (EBU R128, LUFS) a sound of the kind is brought to. Effects sit 4 LU over
// the music: heard clearly over it, never a jump.
constexpr double loudnessTarget(SoundKind kind) {
    return kind == SoundKind::Music ? -20 : -16;
}

struct Audio {
    int channels = 1;
    std::vector<float> left, right;  // right is empty for mono; samples in -1 .. 1
    size_t frames() const { return left.size(); }
};

// Renders every note, adds the echo and rolls off the top. A one-shot sound loses the silence at
// either end (anything 60 dB under its peak) and fades in and out over what is left. The result
// is brought to its kind's loudness, or as near as its peak allows under kRenderPeakDb.
// A loop is exactly `length` long and every tail that runs past the end is added at the start,
// so the last sample leads into the first without a step; the roll-off wraps round the same way.
Audio render(const Recipe& recipe);

}  // namespace assetbuild::synth
