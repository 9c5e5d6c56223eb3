/*
 * Gives the level figures that rendering and measuring share. Loudness comes from libebur128 over
 * the whole signal, while peak, full-scale count and the silence at either end come from plain
 * scans of the samples. Silence yields minus infinity, not an error, so a caller must test for a
 * finite value before it works out a gain.
 */
#include "tools/assetbuild/synth/Levels.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace assetbuild::synth {
namespace {

constexpr size_t kBlockFrames = kSampleRate * 4 / 10;

double toDb(double linear) {
    return linear > 0 ? 20 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

bool audible(const Audio& audio, size_t i, double threshold) {
    return std::fabs(audio.left[i]) >= threshold ||
           (!audio.right.empty() && std::fabs(audio.right[i]) >= threshold);
}

}  // namespace

double integratedLoudness(const Audio& audio) {
    unsigned channels = audio.right.empty() ? 1 : 2;
    ebur128_state* st = ebur128_init(channels, kSampleRate, EBUR128_MODE_I);
    double out = -std::numeric_limits<double>::infinity();
    if (!st)
        return out;
    // A mono file is played on both speakers; R128 weighs it as one channel heard from both.
    if (channels == 1)
        ebur128_set_channel(st, 0, EBUR128_DUAL_MONO);
    // Without the padding, a sound shorter than one block would complete no gating block and
    // measure as minus infinity.
    size_t frames = std::max(audio.frames(), kBlockFrames);
    std::vector<float> interleaved(frames * channels, 0.f);
    for (size_t i = 0; i < audio.frames(); ++i) {
        interleaved[i * channels] = audio.left[i];
        if (channels == 2)
            interleaved[i * 2 + 1] = audio.right[i];
    }
    if (ebur128_add_frames_float(st, interleaved.data(), frames) != EBUR128_SUCCESS ||
        ebur128_loudness_global(st, &out) != EBUR128_SUCCESS)
        out = -std::numeric_limits<double>::infinity();
    ebur128_destroy(&st);
    return out;
}

Levels measureLevels(const Audio& audio) {
    Levels l;
    l.loudness = integratedLoudness(audio);
    double peak = 0;
    for (const std::vector<float>* side : {&audio.left, &audio.right})
        for (float v : *side) {
            peak = std::max(peak, std::fabs(double(v)));
            // The highest 16-bit sample is 32767/32768, just short of 1.0, so full scale is tested
            // there.
            l.clipped += std::fabs(v) >= 32767.f / 32768.f;
        }
    l.peakDb = toDb(peak);
    Span span = audibleSpan(audio);
    l.leadSeconds = double(span.first) / kSampleRate;
    l.tailSeconds = double(audio.frames() - span.end) / kSampleRate;
    return l;
}

Span audibleSpan(const Audio& audio) {
    double threshold = std::pow(10.0, kSilenceDb / 20);
    // In a silent sound first runs up to end, leaving an empty span: all of it then counts as lead
    // and none as tail.
    Span s{0, audio.frames()};
    while (s.first < s.end && !audible(audio, s.first, threshold))
        ++s.first;
    while (s.end > s.first && !audible(audio, s.end - 1, threshold))
        --s.end;
    return s;
}

}  // namespace assetbuild::synth
