#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetbuild/synth/Synth.h"

namespace assetbuild::synth {

// 16-bit PCM WAV, 44.1 kHz.
std::vector<uint8_t> encodeWav(const Audio& audio);

// Reads back what encodeWav writes (16-bit PCM, mono or stereo, any chunk order).
bool decodeWav(const std::vector<uint8_t>& wav, Audio& out, std::string& error);

// Constant bit rate MPEG-1 layer III, 44.1 kHz, with an Info frame that gives the encoder delay
// and padding, so players that honour it play a loop without a gap. No ID3 tags: nothing in the
// file depends on when or where it was made.
bool encodeMp3(const Audio& audio, int kbps, std::vector<uint8_t>& out, std::string& error);

// Decodes an MP3 to 16-bit samples scaled to -1 .. 1 (left, and right for stereo), without the
// encoder delay and padding its Info frame gives: what a gapless player will really play.
bool decodeMp3(const std::vector<uint8_t>& mp3, Audio& out, std::string& error);

// Encodes, decodes, and if the codec's ringing has pushed a peak over `ceilingDb` (dBFS), turns
// the sound down by the excess and encodes again.
bool encodeMp3UnderCeiling(Audio audio, int kbps, double ceilingDb, std::vector<uint8_t>& out,
                           std::string& error);

double peakOf(const Audio& audio);

// The low-pass the encoder sets itself at a bit rate, in Hz.
int mp3LowpassHz(int kbps, int channels);
// The web page's bit rate for a sound made at `kbps`: the lowest standard one, at most `kbps`,
// whose low-pass still lies above the synthesiser's roll-off, so the smaller file loses nothing
// that the sound holds.
int webBitrate(int kbps, int channels);

// A .wav or .mp3 file by its name's ending.
bool readSound(const std::string& path, Audio& out, std::string& error);

}  // namespace assetbuild::synth
