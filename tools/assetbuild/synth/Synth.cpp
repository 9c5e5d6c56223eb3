/*
 * Renders a recipe to finished samples. Each note is synthesised alone in mono, then panned into a
 * mix bus and, if its instrument asks for it, an echo send bus of the same length. Echo, roll-off,
 * levelling and, for one-shot sounds, trimming and fading then work on the whole mix, in that
 * order. In a loop, note tails and echoes wrap round to the start, and the roll-off filter is
 * settled beforehand so that the join is smooth.
 */
#include "tools/assetbuild/synth/Synth.h"

#include <algorithm>
#include <cmath>

#include "tools/assetbuild/synth/AudioFile.h"
#include "tools/assetbuild/synth/Levels.h"

namespace assetbuild::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kFilterUpdate = 32;  // samples between filter coefficient updates in a sweep

// Band-limits the jumps of the saw and square waves, so high notes do not alias into noise.
double polyBlep(double t, double dt) {
    // Acts only within one sample step of the wrap. At phase 0 it returns -1, so the saw's raw -1
    // becomes 0, the middle of its jump, instead of a hard edge.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Returns the value at the current phase and only then advances, so a note starts at phase 0. The
// random state belongs to the caller and is shared by the oscillators of one note.
struct Oscillator {
    double phase = 0;  // cycles, 0..1

    double next(Wave wave, double dt, double duty, uint32_t& rng) {
        double v = 0;
        switch (wave) {
            case Wave::Sine:
                v = std::sin(kTwoPi * phase);
                break;
            case Wave::Triangle:
                v = 1 - 4 * std::fabs(phase - 0.5);
                break;
            case Wave::Saw:
                v = 2 * phase - 1 - polyBlep(phase, dt);
                break;
            case Wave::Square:
                duty = 0.5;
                [[fallthrough]];
            case Wave::Pulse: {
                v = phase < duty ? 1 : -1;
                v += polyBlep(phase, dt);
                // The falling edge comes where the phase equals duty, so the phase is shifted to
                // make that point 0. With duty 0.25, phase 0.25 gives fmod(1.0, 1.0) = 0.
                v -= polyBlep(std::fmod(phase + 1 - duty, 1.0), dt);
                break;
            }
            case Wave::Noise: {
                // An xorshift generator: from a non-zero state it never reaches zero, but from
                // zero it would stay there for good.
                rng ^= rng << 13;
                rng ^= rng >> 17;
                rng ^= rng << 5;
                v = double(rng) / 2147483647.5 - 1;
                break;
            }
        }
        phase += dt;
        phase -= std::floor(phase);
        return v;
    }
};

// A second-order filter that passes its input through unchanged until set is called. Setting new
// coefficients keeps the past samples, so a sweep can retune it in mid-note without restarting it.
class Biquad {
  public:
    void set(bool highpass, double cutoff, double q) {
        // Staying below half the sample rate keeps sin(w), and with it alpha, above zero.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * kSampleRate);
        double w = kTwoPi * cutoff / kSampleRate;
        double alpha = std::sin(w) / (2 * q), c = std::cos(w);
        double a0 = 1 + alpha;
        double b1 = highpass ? -(1 + c) : 1 - c;
        b0_ = b2_ = (highpass ? (1 + c) : (1 - c)) / 2 / a0;
        b1_ = b1 / a0;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    double process(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

double envelope(const Instrument& ins, double t, double gate) {
    auto held = [&](double at) {
        if (at < ins.attack)
            return at / ins.attack;
        at -= ins.attack;
        if (at < ins.decay)
            return 1 - (1 - ins.sustain) * at / ins.decay;
        return ins.sustain;
    };
    if (t < gate)
        return held(t);
    if (ins.release <= 0)
        return 0;
    double r = (t - gate) / ins.release;
    return r >= 1 ? 0 : held(gate) * (1 - r);
}

double sweep(double from, double to, double progress) {
    // Moves by equal ratios, as pitch is heard: halfway from 400 to 1600 Hz is 800. Both ends must
    // be above zero.
    return from * std::pow(to / from, progress);
}

// One note alone, mono, from its start to the end of its release.
std::vector<double> renderNote(const Instrument& ins, const Note& note, double secondsPerBeat,
                               uint32_t seed) {
    double gate = note.length * secondsPerBeat;
    size_t count = size_t(std::ceil((gate + ins.release) * kSampleRate));
    std::vector<double> out(count);
    Oscillator osc, second, modulator;
    std::vector<Oscillator> partials(ins.partials.size());
    Biquad low, high;
    bool lowOn = ins.lowpassFrom > 0, highOn = ins.highpassFrom > 0;
    // A zero seed would leave the noise generator stuck at zero.
    uint32_t rng = seed ? seed : 1;
    // The gate is above zero for parsed notes, since their length is at least 0.0001 beats, so the
    // divisions by bendTime and gate hold.
    double bendTime = ins.bendTime > 0 ? ins.bendTime : gate;
    double detuneRatio = std::pow(2.0, ins.detune / 1200);
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kSampleRate;
        double env = envelope(ins, t, gate);
        double semis = ins.bend * std::min(1.0, t / bendTime);
        if (ins.vibratoRate > 0)
            semis += ins.vibratoDepth * std::sin(kTwoPi * ins.vibratoRate * t);
        double f = note.frequency * std::pow(2.0, semis / 12);
        double dt = f / kSampleRate;
        double v;
        // The modulator shifts the carrier's phase, and the envelope scales the depth, so the tone
        // grows plainer as the note fades. The call to osc.next serves only to advance the phase.
        if (ins.wave == Wave::Sine && ins.fmIndex > 0) {
            double m = modulator.next(Wave::Sine, dt * ins.fmRatio, 0, rng);
            v = std::sin(kTwoPi * osc.phase + ins.fmIndex * env * m);
            osc.next(Wave::Sine, dt, 0, rng);
        } else {
            v = osc.next(ins.wave, dt, ins.duty, rng);
        }
        // Averaging the two oscillators keeps the level from doubling.
        if (ins.detune != 0)
            v = 0.5 * (v + second.next(ins.wave, dt * detuneRatio, ins.duty, rng));
        for (size_t k = 0; k < partials.size(); ++k)
            v += ins.partials[k].level *
                 partials[k].next(Wave::Sine, dt * ins.partials[k].ratio, 0, rng);
        // Sample 0 is included, so the filters are set before their first use. Progress stops at 1
        // when the gate ends, and the release keeps the final cutoff.
        if (i % kFilterUpdate == 0) {
            double p = std::min(1.0, t / gate);
            if (lowOn)
                low.set(false, sweep(ins.lowpassFrom, ins.lowpassTo, p), ins.resonance);
            if (highOn)
                high.set(true, sweep(ins.highpassFrom, ins.highpassTo, p), ins.resonance);
        }
        if (lowOn)
            v = low.process(v);
        if (highOn)
            v = high.process(v);
        double amp = env * ins.gain * note.velocity;
        // The factor starts at 1 and dips to 1 - depth, so tremolo only ever turns the note down.
        if (ins.tremoloRate > 0)
            amp *= 1 - ins.tremoloDepth * 0.5 * (1 - std::cos(kTwoPi * ins.tremoloRate * t));
        out[i] = v * amp;
    }
    return out;
}

// An empty right side marks mono, as it does in Audio.
struct Bus {
    std::vector<double> left, right;
    explicit Bus(size_t n, bool stereo) : left(n), right(stereo ? n : 0) {}
};

// Echo taps: s delayed by k·D with gain fb^(k-1), odd taps crossing to the other side.
void addEcho(Bus& mix, const Bus& send, double delaySeconds, double feedback, bool loop) {
    size_t n = mix.left.size();
    size_t d = size_t(std::lround(delaySeconds * kSampleRate));
    if (d == 0 || n == 0)
        return;
    bool stereo = !mix.right.empty();
    double gain = 1;
    // Stops once a tap falls to a thousandth, 60 dB down, or after 199 taps. At feedback 0.5 that
    // makes ten taps, the last at about 0.002.
    for (int k = 1; gain > 1e-3 && k < 200; ++k, gain *= feedback) {
        size_t shift = size_t(k) * d;
        if (!loop && shift >= n)
            break;
        bool cross = stereo && (k % 2 == 1);
        const std::vector<double>& fromL = cross ? send.right : send.left;
        const std::vector<double>& fromR = cross ? send.left : send.right;
        for (size_t i = 0; i < n; ++i) {
            size_t src;
            // Adding n before subtracting keeps the unsigned sum from going below zero. With n =
            // 100, shift = 250 and i = 10, the source is (10 + 100 - 50) % 100 = 60.
            if (loop)
                src = (i + n - shift % n) % n;
            else if (i >= shift)
                src = i - shift;
            else
                continue;
            mix.left[i] += gain * fromL[src];
            if (stereo)
                mix.right[i] += gain * fromR[src];
        }
        if (feedback <= 0)
            break;
    }
}

// An eighth-order Butterworth low-pass: four biquads with the poles' own Qs.
void rollOff(Bus& mix, bool loop) {
    constexpr double kQs[] = {0.5098, 0.6013, 0.9000, 2.5629};
    // A one-shot's filter rings on a little past its last sample.
    if (!loop) {
        size_t n = mix.left.size() + kSampleRate / 200;
        mix.left.resize(n);
        if (!mix.right.empty())
            mix.right.resize(n);
    }
    for (std::vector<double>* side : {&mix.left, &mix.right}) {
        if (side->empty())
            continue;
        // Fresh filters for each side, so nothing of the left channel rings into the right. The
        // warm-up and the real pass share them, which is how the settled state carries over.
        Biquad stages[4];
        for (int k = 0; k < 4; ++k)
            stages[k].set(false, kRollOffHz, kQs[k]);
        auto pass = [&](std::vector<double>& s) {
            for (double& v : s)
                for (Biquad& b : stages)
                    v = b.process(v);
        };
        // A loop's first pass only settles the filter on the end, which leads into the start.
        if (loop) {
            std::vector<double> warm = *side;
            pass(warm);
        }
        pass(*side);
    }
}

// Cuts what is under the silence level at either end, then fades in and out over what is left.
void trimAndFade(Audio& a, size_t fadeIn, size_t fadeOut) {
    Span span = audibleSpan(a);
    // A wholly silent sound keeps its full length instead of becoming an empty file.
    if (span.end <= span.first)
        span = {0, a.frames()};
    for (std::vector<float>* side : {&a.left, &a.right}) {
        if (side->empty())
            continue;
        std::vector<float> kept(side->begin() + long(span.first), side->begin() + long(span.end));
        size_t n = kept.size();
        // The first and last samples are scaled to exactly 0; a fade-in of 4 samples has gains 0,
        // 0.25, 0.5 and 0.75. In a sound shorter than both fades together they overlap and
        // multiply. A fade of 0 never enters its branch, so there is no division by zero.
        for (size_t i = 0; i < n; ++i) {
            size_t fromEnd = n - 1 - i;
            if (i < fadeIn)
                kept[i] = float(kept[i] * double(i) / double(fadeIn));
            if (fromEnd < fadeOut)
                kept[i] = float(kept[i] * double(fromEnd) / double(fadeOut));
        }
        *side = std::move(kept);
    }
}

// Takes the smaller of the gain that reaches the target and the gain that brings the peak to its
// ceiling, so a sound with sharp peaks may stay quieter than the target. Silence is left as it is.
void normalise(Audio& a, double targetLufs) {
    double loudness = integratedLoudness(a), peak = peakOf(a);
    if (!std::isfinite(loudness) || peak <= 0)
        return;
    double gain = std::pow(10.0, (targetLufs - loudness) / 20);
    gain = std::min(gain, std::pow(10.0, kRenderPeakDb / 20) / peak);
    for (std::vector<float>* side : {&a.left, &a.right})
        for (float& v : *side)
            v = float(v * gain);
}

}  // namespace

Audio render(const Recipe& recipe) {
    double spb = recipe.secondsPerBeat();
    bool stereo = recipe.channels == 2;
    size_t length = 0;
    if (recipe.length > 0) {
        length = size_t(std::lround(recipe.length * spb * kSampleRate));
    } else {
        for (const Note& n : recipe.notes) {
            const Instrument& ins = recipe.instruments[size_t(n.instrument)];
            double end = (n.start + n.length) * spb + ins.release;
            length = std::max(length, size_t(std::ceil(end * kSampleRate)));
        }
    }
    // At least one frame, because a loop takes positions modulo the length.
    length = std::max<size_t>(length, 1);
    Bus mix(length, stereo), send(length, stereo);
    bool anyEcho = false;
    for (size_t idx = 0; idx < recipe.notes.size(); ++idx) {
        const Note& n = recipe.notes[idx];
        const Instrument& ins = recipe.instruments[size_t(n.instrument)];
        // Each noise note gets its own stream, fixed by the instrument's seed and the note's place.
        std::vector<double> s = renderNote(ins, n, spb, ins.seed * 2654435761u + uint32_t(idx));
        // Equal-power panning scaled so that the centre is 1 on both sides: pan 0 gives 45 degrees
        // and cos * sqrt(2) = 1. Hard left gives about 1.41 and 0.
        double angle = (ins.pan + 1) * kTwoPi / 8;
        double gl = stereo ? std::cos(angle) * std::sqrt(2.0) : 1;
        double gr = std::sin(angle) * std::sqrt(2.0);
        size_t start = size_t(std::lround(n.start * spb * kSampleRate));
        anyEcho = anyEcho || ins.echo > 0;
        for (size_t i = 0; i < s.size(); ++i) {
            // In a loop a tail longer than the whole loop wraps several times and keeps adding up;
            // in a one-shot it is cut at the end.
            size_t at = start + i;
            if (recipe.loop)
                at %= length;
            else if (at >= length)
                break;
            mix.left[at] += gl * s[i];
            if (stereo)
                mix.right[at] += gr * s[i];
            if (ins.echo > 0) {
                send.left[at] += ins.echo * gl * s[i];
                if (stereo)
                    send.right[at] += ins.echo * gr * s[i];
            }
        }
    }
    if (anyEcho && recipe.echoTime > 0)
        addEcho(mix, send, recipe.echoTime, recipe.echoFeedback, recipe.loop);

    rollOff(mix, recipe.loop);
    Audio a;
    a.channels = recipe.channels;
    a.left.assign(mix.left.begin(), mix.left.end());
    a.right.assign(mix.right.begin(), mix.right.end());
    // Levelled before the cut, so that silence means the same here as to whoever measures the
    // file, and again after it: a sound cut under one gating block is measured over that block.
    normalise(a, loudnessTarget(recipe.kind));
    // Trimming a loop would change its period and put its beats out of step with the join.
    if (!recipe.loop) {
        trimAndFade(a, size_t(recipe.fadeIn * kSampleRate), size_t(recipe.fadeOut * kSampleRate));
        normalise(a, loudnessTarget(recipe.kind));
    }
    return a;
}

}  // namespace assetbuild::synth
