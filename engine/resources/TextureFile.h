#pragma once
// The file a texture's pixels come from: the PNG the game names, or, where the GPU takes ASTC and
// the build wrote one, the compressed twin beside it. The web page's files keep the picture's name
// whatever they hold (a WebP picture, or the ASTC texture where WebGL takes it), so the form is
// read from the file's first bytes. Nothing here logs, so the loader's workers use it too.
#include <string>

#include "engine/core/Texture.h"
#include "engine/resources/PictureTrim.h"

namespace engine {

struct TextureFile {
    std::string path;
    bool astc = false;
    bool webp = false;
    int width = 0, height = 0;  // of the pixels kept: the trimmed part where `trimmed`
    bool trimmed = false;
    PictureTrim trim{};
    // Why a PNG's trim description was not used (it loads whole); for the caller to log.
    std::string trimProblem{};
};

// Fills `out` from the header of the picture at `pngPath`, or of its twin when `preferAstc` and the
// twin exists. A picture without a twin is taken as what its first bytes say it is; a PNG with a
// sound trim description beside it keeps only its trimmed part.
bool locateTexture(const std::string& pngPath, bool preferAstc, TextureFile& out, std::string& why);

// The pixel data of the file, decoded (PNG, WebP; a trimmed PNG's part only) or as blocks (ASTC).
bool readTexturePixels(const TextureFile& file, TexturePixels& out, std::string& why);

}  // namespace engine
