#include "tools/assetbuild/synth/AudioFile.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetbuild::synth {
namespace {

void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void tag(std::vector<uint8_t>& b, const char* four) { b.insert(b.end(), four, four + 4); }

int16_t toPcm(float v) {
    return int16_t(std::lround(std::clamp(double(v), -1.0, 1.0) * 32767.0));
}

}  // namespace

std::vector<uint8_t> encodeWav(const Audio& audio) {
    uint32_t channels = uint32_t(audio.channels);
    uint32_t dataBytes = uint32_t(audio.frames() * channels * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    tag(b, "RIFF");
    put32(b, 36 + dataBytes);
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, channels);
    put32(b, kSampleRate);
    put32(b, kSampleRate * channels * 2);
    put16(b, channels * 2);
    put16(b, 16);
    tag(b, "data");
    put32(b, dataBytes);
    for (size_t i = 0; i < audio.frames(); ++i) {
        put16(b, uint16_t(toPcm(audio.left[i])));
        if (channels == 2) put16(b, uint16_t(toPcm(audio.right[i])));
    }
    return b;
}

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
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        error = "lame rejected " + std::to_string(kbps) + " kbit/s, " +
                std::to_string(audio.channels) + " channel(s)";
        return false;
    }
    std::vector<uint8_t> bytes;
    const size_t chunk = 8192;
    std::vector<unsigned char> buf(chunk * 5 / 4 + 7200);
    const float* right = audio.channels == 2 ? audio.right.data() : audio.left.data();
    bool ok = true;
    for (size_t at = 0; at < audio.frames() && ok; at += chunk) {
        int n = int(std::min(chunk, audio.frames() - at));
        int got = lame_encode_buffer_ieee_float(lame, audio.left.data() + at, right + at, n,
                                                buf.data(), int(buf.size()));
        ok = got >= 0;
        if (ok) bytes.insert(bytes.end(), buf.begin(), buf.begin() + got);
    }
    int got = ok ? lame_encode_flush(lame, buf.data(), int(buf.size())) : -1;
    if (got >= 0) {
        bytes.insert(bytes.end(), buf.begin(), buf.begin() + got);
        // The first frame was left blank for the Info frame, which is only known at the end.
        size_t tagSize = lame_get_lametag_frame(lame, buf.data(), buf.size());
        if (tagSize > 0 && tagSize <= bytes.size()) std::memcpy(bytes.data(), buf.data(), tagSize);
    }
    lame_close(lame);
    if (got < 0) {
        error = "lame failed to encode";
        return false;
    }
    out = std::move(bytes);
    return true;
}

}  // namespace assetbuild::synth
