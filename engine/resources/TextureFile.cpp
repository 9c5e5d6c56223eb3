#include "engine/resources/TextureFile.h"

#include <sys/stat.h>

#include "engine/resources/AstcFile.h"
#include "engine/resources/Png.h"

namespace engine {

bool locateTexture(const std::string& pngPath, bool preferAstc, TextureFile& out,
                   std::string& why) {
    TextureFile f;
    struct stat st {};
    std::string twin = preferAstc ? astcPathFor(pngPath) : std::string();
    if (!twin.empty() && ::stat(twin.c_str(), &st) == 0) {
        AstcImage header;
        if (!readAstcSize(twin, header, why)) {
            why = "its ASTC twin " + twin + ": " + why;
            return false;
        }
        f = {twin, true, header.width, header.height};
    } else {
        PngSize size;
        if (!readPngSize(pngPath, size, why))
            return false;
        f = {pngPath, false, size.width, size.height};
    }
    out = std::move(f);
    return true;
}

bool readTexturePixels(const TextureFile& file, TexturePixels& out, std::string& why) {
    if (file.astc) {
        AstcImage img;
        if (!readAstcFile(file.path, img, why))
            return false;
        out = std::move(img);
        return true;
    }
    Image img;
    if (!decodePng(file.path, img, why))
        return false;
    out = std::move(img);
    return true;
}

}  // namespace engine
