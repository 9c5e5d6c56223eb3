#pragma once
#include <vector>

#include "tools/assetbuild/synth/Recipe.h"

namespace assetbuild::synth {

constexpr int kSampleRate = 44100;

struct Audio {
    int channels = 1;
    std::vector<float> left, right;  // right is empty for mono; samples in -1 .. 1
    size_t frames() const { return left.size(); }
};

// Renders every note, adds the echo, normalises to the recipe's peak and, for one-shot sounds,
// fades the ends. A loop is exactly `length` long and every tail that runs past the end is
// added at the start, so the last sample leads into the first without a step.
Audio render(const Recipe& recipe);

}  // namespace assetbuild::synth
