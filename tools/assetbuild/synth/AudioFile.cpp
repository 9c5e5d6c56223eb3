/*
 * Converts sound between float samples in memory and the bytes of WAV and MP3 files, using LAME
 * for both directions of MP3. readSound loads a file and picks the decoder by its extension.
 * encodeMp3UnderCeiling runs encodeMp3, decodeMp3 and peakOf in a loop, since only the decoded
 * result shows the true peak. webBitrate picks a rate by asking LAME, through mp3LowpassHz, how
 * much treble each one keeps. Nothing is shared between calls: each LAME handle is opened and
 * closed within one function.
 */
#include "tools/assetbuild/synth/AudioFile.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/assetbuild/Files.h"

namespace assetbuild::synth {
namespace {

// WAV numbers are little-endian, low byte first: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void tag(std::vector<uint8_t>& b, const char* four) {
    b.insert(b.end(), four, four + 4);
}

// Clamped first, since a value beyond full scale would wrap round to the other sign. The range is
// symmetric: 1 gives 32767 and -1 gives -32767.
int16_t toPcm(float v) {
    return int16_t(std::lround(std::clamp(double(v), -1.0, 1.0) * 32767.0));
}

// What a player that honours the Info frame does: the encoder's delay and the decoder's own are
// cut from the start, the padding that filled the last frame from the end.
void dropEncoderDelay(Audio& a, size_t encoderDelay, size_t padding) {
    constexpr size_t kDecoderDelay = 528 + 1;
    size_t total = a.left.size();
    size_t skip = std::min(total, encoderDelay + kDecoderDelay);
    // The decoder's delay moves the sound later without making it longer, so it counts in skip but
    // not in length. Of 4608 samples with delay 576 and padding 1000, 1105 are skipped and 3032
    // kept. With padding 100, length would be 3932, but only 3503 are left after the skip.
    size_t length = total > encoderDelay + padding ? total - encoderDelay - padding : 0;
    size_t keep = std::min(total - skip, length);
    for (std::vector<float>* side : {&a.left, &a.right})
        if (!side->empty())
            *side =
                std::vector<float>(side->begin() + long(skip), side->begin() + long(skip + keep));
}

}  // namespace

// Writes the plain 44-byte header, then the samples with left and right interleaved.
std::vector<uint8_t> encodeWav(const Audio& audio) {
    uint32_t channels = uint32_t(audio.channels);
    uint32_t dataBytes = uint32_t(audio.frames() * channels * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    tag(b, "RIFF");
    // Counts all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data chunk's header, then the samples.
    put32(b, 36 + dataBytes);
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, channels);
    put32(b, kSampleRate);
    // Bytes per second, then bytes per sample frame: 44100 * 2 * 2 = 176400 and 4 for stereo.
    put32(b, kSampleRate * channels * 2);
    put16(b, channels * 2);
    put16(b, 16);
    tag(b, "data");
    put32(b, dataBytes);
    for (size_t i = 0; i < audio.frames(); ++i) {
        put16(b, uint16_t(toPcm(audio.left[i])));
        if (channels == 2)
            put16(b, uint16_t(toPcm(audio.right[i])));
    }
    return b;
}

// Walks the chunks until the first data chunk that follows a format chunk; chunks of other kinds
// are stepped over. out is assigned only on success.
bool decodeWav(const std::vector<uint8_t>& b, Audio& out, std::string& error) {
    auto u16 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    uint32_t channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = u32(at + 4);
        // A data chunk that claims more than the file holds is read as far as the file goes.
        size_t body = at + 8, end = std::min(b.size(), body + size);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            channels = u16(body + 2);
            bits = u16(body + 14);
            if (u16(body) != 1 || bits != 16 || channels < 1 || channels > 2 ||
                u32(body + 4) != kSampleRate) {
                error = "only 16-bit PCM at 44.1 kHz, mono or stereo, is read";
                return false;
            }
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && channels) {
            Audio a;
            a.channels = int(channels);
            // A partial frame at the end is dropped: 10 bytes of stereo give two frames, and the
            // last 2 bytes are ignored.
            for (size_t i = body; i + 2 * channels <= end; i += 2 * channels) {
                // The cast to int16_t brings back the sign: 0xFFFF is -1, not 65535.
                a.left.push_back(float(int16_t(u16(i)) / 32768.0));
                if (channels == 2)
                    a.right.push_back(float(int16_t(u16(i + 2)) / 32768.0));
            }
            out = std::move(a);
            return true;
        }
        // Chunks start at even offsets, so one of odd size is followed by a pad byte its size does
        // not count: size 5 advances by 6.
        at = body + size + (size & 1);
    }
    error = "a WAV file with no format or no samples";
    return false;
}

// Encodes at a constant bitrate with LAME. Settings that bear on the lowpass must match those in
// mp3LowpassHz, or webBitrate would judge a different encoder.
bool encodeMp3(const Audio& audio, int kbps, std::vector<uint8_t>& out, std::string& error) {
    lame_t lame = lame_init();
    if (!lame) {
        error = "lame_init failed";
        return false;
    }
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, audio.channels);
    lame_set_mode(lame, audio.channels == 2 ? JOINT_STEREO : MONO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 2);
    // The Info frame carries the delay and padding that decodeMp3 needs to cut the sound back to
    // its length.
    lame_set_bWriteVbrTag(lame, 1);
    // No ID3 tag may come first: the Info frame is copied over byte 0 below.
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        error = "lame rejected " + std::to_string(kbps) + " kbit/s, " +
                std::to_string(audio.channels) + " channel(s)";
        return false;
    }
    std::vector<uint8_t> bytes;
    const size_t chunk = 8192;
    // LAME's stated worst case for one call, 1.25 * samples + 7200: here 17440 bytes.
    std::vector<unsigned char> buf(chunk * 5 / 4 + 7200);
    const float* right = audio.channels == 2 ? audio.right.data() : audio.left.data();
    bool ok = true;
    for (size_t at = 0; at < audio.frames() && ok; at += chunk) {
        int n = int(std::min(chunk, audio.frames() - at));
        int got = lame_encode_buffer_ieee_float(lame, audio.left.data() + at, right + at, n,
                                                buf.data(), int(buf.size()));
        ok = got >= 0;
        if (ok)
            bytes.insert(bytes.end(), buf.begin(), buf.begin() + got);
    }
    // Flushing pads and writes out the samples LAME still holds; without it the end of the sound
    // would be lost.
    int got = ok ? lame_encode_flush(lame, buf.data(), int(buf.size())) : -1;
    if (got >= 0) {
        bytes.insert(bytes.end(), buf.begin(), buf.begin() + got);
        // The first frame was left blank for the Info frame, which is only known at the end.
        size_t tagSize = lame_get_lametag_frame(lame, buf.data(), buf.size());
        if (tagSize > 0 && tagSize <= bytes.size())
            std::memcpy(bytes.data(), buf.data(), tagSize);
    }
    lame_close(lame);
    if (got < 0) {
        error = "lame failed to encode";
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool decodeMp3(const std::vector<uint8_t>& mp3, Audio& out, std::string& error) {
    hip_t hip = hip_decode_init();
    if (!hip) {
        error = "hip_decode_init failed";
        return false;
    }
    Audio a;
    mp3data_struct info{};
    // Still -1 after decoding if the file had no Info frame; nothing is trimmed then.
    int delay = -1, padding = -1;
    // An MP3 frame holds at most 1152 samples per channel.
    std::vector<short> l(1152 * 2), r(1152 * 2);
    // Copied because the decoder takes a pointer to non-const bytes.
    std::vector<unsigned char> input(mp3.begin(), mp3.end());
    auto feed = [&](size_t at, size_t len) {
        return hip_decode1_headersB(hip, input.data() + at, len, l.data(), r.data(), &info, &delay,
                                    &padding);
    };
    // Fed in small pieces: the decoder does not give back every frame of one large feed.
    const size_t chunk = 256;
    bool ok = true;
    for (size_t at = 0; at < input.size() && ok; at += chunk) {
        // A feed may hold several frames but gives back at most one; the Info frame gives none.
        int n = feed(at, std::min(chunk, input.size() - at));
        if (n == 0)
            n = feed(at, 0);
        while (n > 0) {
            if (info.stereo == 2)
                a.channels = 2;
            for (int i = 0; i < n; ++i) {
                a.left.push_back(float(l[size_t(i)] / 32768.0));
                if (a.channels == 2)
                    a.right.push_back(float(r[size_t(i)] / 32768.0));
            }
            n = feed(at, 0);
        }
        ok = n >= 0;
    }
    hip_decode_exit(hip);
    if (!ok || a.left.empty()) {
        error = "not a readable MP3";
        return false;
    }
    if (delay >= 0 && padding >= 0)
        dropEncoderDelay(a, size_t(delay), size_t(padding));
    out = std::move(a);
    return true;
}

// The largest magnitude on either side, 0 for silence; an empty right side adds nothing.
double peakOf(const Audio& audio) {
    double peak = 0;
    for (float v : audio.left)
        peak = std::max(peak, std::fabs(double(v)));
    for (float v : audio.right)
        peak = std::max(peak, std::fabs(double(v)));
    return peak;
}

bool readSound(const std::string& path, Audio& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, error))
        return false;
    bool mp3 = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
    if (!(mp3 ? decodeMp3(bytes, out, error) : decodeWav(bytes, out, error))) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Sets LAME up as encodeMp3 does and asks which lowpass it chose, without encoding. Gives 0 if
// LAME refuses the settings.
int mp3LowpassHz(int kbps, int channels) {
    lame_t lame = lame_init();
    if (!lame)
        return 0;
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 2);
    int hz = lame_init_params(lame) < 0 ? 0 : lame_get_lowpassfreq(lame);
    lame_close(lame);
    return hz;
}

// The rates rise, so the first that passes is the lowest that keeps kRollOffHz. None above kbps is
// tried: for 96, the 112 and 128 are passed over. If none will do, kbps itself is returned.
int webBitrate(int kbps, int channels) {
    for (int rate : {32, 40, 48, 56, 64, 80, 96, 112, 128})
        if (rate <= kbps && mp3LowpassHz(rate, channels) >= kRollOffHz)
            return rate;
    return kbps;
}

// Takes the audio by value because it is turned down in place. Each retry scales the already
// scaled samples, so the reductions add up over at most four encodings.
bool encodeMp3UnderCeiling(Audio audio, int kbps, double ceilingDb, std::vector<uint8_t>& out,
                           std::string& error) {
    // Decibels to a linear peak: -1 dB is about 0.891.
    double ceiling = std::pow(10.0, ceilingDb / 20);
    for (int attempt = 0; attempt < 4; ++attempt) {
        Audio decoded;
        if (!encodeMp3(audio, kbps, out, error) || !decodeMp3(out, decoded, error))
            return false;
        double peak = peakOf(decoded);
        if (peak <= ceiling)
            return true;
        // The extra 1% leaves room for the peak to shift in the next encoding. With a ceiling of
        // 0.891 and a peak of 0.95 the scale is about 0.929. Silence has already returned above,
        // so peak is not zero here.
        float scale = float(ceiling / peak * 0.99);
        for (float& v : audio.left)
            v *= scale;
        for (float& v : audio.right)
            v *= scale;
    }
    error = "cannot bring the MP3's peak under " + std::to_string(ceilingDb) + " dBFS";
    return false;
}

}  // namespace assetbuild::synth
