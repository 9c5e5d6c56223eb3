#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetbuild/synth/Synth.h"

namespace assetbuild::synth {

// 16-bit PCM WAV, 44.1 kHz.
std::vector<uint8_t> encodeWav(const Audio& audio);

// Constant bit rate MPEG-1 layer III, 44.1 kHz, with an Info frame that gives the encoder delay
// and padding, so players that honour it play a loop without a gap. No ID3 tags: nothing in the
// file depends on when or where it was made.
bool encodeMp3(const Audio& audio, int kbps, std::vector<uint8_t>& out, std::string& error);

}  // namespace assetbuild::synth
