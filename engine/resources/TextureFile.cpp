/*
 * Reads a picture in two steps. The first finds its form and size from the header and records them
 * in a TextureFile; the second, possibly much later, picks the decoder from those recorded flags
 * without looking at the form again. Failures come back as false with a reason in `why`, and no
 * state is shared between calls.
 */
#include "engine/resources/TextureFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "engine/resources/AstcFile.h"
#include "engine/resources/Png.h"
#include "engine/resources/WebpFile.h"

namespace engine {

namespace {

// Enough for every form's header: a WebP's size sits within its first 30 bytes.
constexpr size_t kSniffBytes = 64;

// Returns the bytes actually read: fewer than `room` for a short file, 0 for one that is empty or
// cannot be opened.
size_t readHead(const std::string& path, uint8_t* head, size_t room) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    return f ? std::fread(head, 1, room, f.get()) : 0;
}

bool astcHeader(const std::string& path, TextureFile& f, std::string& why) {
    AstcImage header;
    if (!readAstcSize(path, header, why))
        return false;
    f = {.path = path, .astc = true, .width = header.width, .height = header.height};
    return true;
}

// Only a PNG is trimmed: the compressed twins and the web page's pictures are drawn whole.
void readTrim(TextureFile& f) {
    PictureTrim trim;
    switch (readPictureTrim(trimPathFor(f.path), f.width, f.height, trim, f.trimProblem)) {
        // Neither outcome fails the load: the picture keeps its full size and is used whole.
        case TrimRead::None:
        case TrimRead::Damaged:
            return;
        case TrimRead::Trimmed:
            if (trim.w == f.width && trim.h == f.height)
                return;  // nothing worth trimming
            f.trimmed = true;
            f.trim = trim;
            // From here on the size is that of the part kept; the full size remains in `trim` for
            // the check made when the pixels are read.
            f.width = trim.w;
            f.height = trim.h;
            return;
    }
}

}  // namespace

bool locateTexture(const std::string& pngPath, bool preferAstc, TextureFile& out,
                   std::string& why) {
    TextureFile f;
    struct stat st {};
    std::string twin = preferAstc ? astcPathFor(pngPath) : std::string();
    uint8_t head[kSniffBytes];
    // Filled inside the WebP test's condition and used again by the ASTC test after it, so those
    // two must keep their order.
    size_t got = 0;
    AstcImage astcHead;
    // Once a twin exists it decides the result: a bad header there fails the load instead of
    // falling back to the PNG.
    if (!twin.empty() && ::stat(twin.c_str(), &st) == 0) {
        if (!astcHeader(twin, f, why)) {
            why = "its ASTC twin " + twin + ": " + why;
            return false;
        }
    } else if ((got = readHead(pngPath, head, sizeof head)) > 0 && isWebp(head, got)) {
        f = {.path = pngPath, .webp = true};
        if (!readWebpSize(head, got, f.width, f.height, why))
            return false;
    } else if (got > 0 && parseAstcHeader(head, got, astcHead, why)) {
        if (!astcHeader(pngPath, f, why))
            return false;
    } else {
        // A file that could not be opened lands here too, so its failure is reported by the PNG
        // reader.
        PngSize size;
        if (!readPngSize(pngPath, size, why))
            return false;
        f = {.path = pngPath, .width = size.width, .height = size.height};
        readTrim(f);
    }
    // Written only on success; after a failure the caller's `out` is unchanged.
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
    if (!(file.webp ? decodeWebp(file.path, img, why) : decodePng(file.path, img, why)))
        return false;
    if (file.trimmed) {
        // The trim was matched to the size in the header. If the file was 100 by 80 then and is
        // 120 by 80 now, the recorded rectangle no longer applies, so the read fails.
        if (img.width != file.trim.originalWidth || img.height != file.trim.originalHeight) {
            why = "its size changed since its header was read";
            return false;
        }
        img = trimmedPixels(img, file.trim);
    }
    out = std::move(img);
    return true;
}

}  // namespace engine
