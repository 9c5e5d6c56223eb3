#pragma once
// Pictures as ASTC textures through the reference encoder, and the measure the build chooses each
// picture's block footprint by. The renderer blends premultiplied colours, so a texture holds
// premultiplied pixels and is judged on them: the colour under a transparent pixel never shows.
#include <string>
#include <vector>

#include "engine/resources/AstcFile.h"
#include "tools/assetbuild/Image.h"

namespace assetbuild {

// The quality every texture must keep against its picture.
inline constexpr double kMinAstcPsnr = 40.0;

struct Footprint {
    int w, h;
};

// From the smallest texture to the largest; the build takes the first that is good enough.
const std::vector<Footprint>& astcFootprints();

Image premultiplied(const Image& img);

bool compressAstc(const Image& premultipliedPixels, Footprint f, engine::AstcImage& out,
                  std::string& error);
bool decompressAstc(const engine::AstcImage& tex, Image& out, std::string& error);

// Peak signal-to-noise ratio over all four channels, in dB; infinity for identical pictures.
double psnr(const Image& a, const Image& b);

struct AstcChoice {
    engine::AstcImage texture;
    double psnr = 0;
};

// The texture at one footprint, measured: 1 if it keeps kMinAstcPsnr (out holds it), 0 if it
// does not, -1 if the encoder failed (error says why).
int tryAstc(const Image& picture, Footprint f, AstcChoice& out, std::string& error);

// The first footprint whose texture keeps kMinAstcPsnr; the finest one if none does.
bool chooseAstc(const Image& picture, AstcChoice& out, std::string& error);

// "10x8": one of astcFootprints(), as the report and the recorded forms write it.
bool parseFootprint(const std::string& text, Footprint& out);

}  // namespace assetbuild
