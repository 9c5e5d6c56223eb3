#pragma once
// How loud a sound is and how it sits in its file: integrated loudness (EBU R128, through
// libebur128), peak, and the silence before its first and after its last audible sample.
#include <cstddef>

#include "tools/assetbuild/synth/Synth.h"

namespace assetbuild::synth {

// Below this a sample counts as silence (dBFS).
constexpr double kSilenceDb = -60;

struct Levels {
    double loudness = 0;  // LUFS; -inf for silence
    double peakDb = 0;    // dBFS
    size_t clipped = 0;   // samples at full scale
    double leadSeconds = 0, tailSeconds = 0;
};

// A sound shorter than one 400 ms gating block is measured as if silence followed it to the end
// of the block, which is how a listener hears a click: its energy spread over the ear's window.
double integratedLoudness(const Audio& audio);

Levels measureLevels(const Audio& audio);

// The frames from the first audible one up to (not including) the first of the silence after it.
struct Span {
    size_t first = 0, end = 0;
};
Span audibleSpan(const Audio& audio);

}  // namespace assetbuild::synth
