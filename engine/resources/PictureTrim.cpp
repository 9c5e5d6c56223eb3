/*
 * Reads the one-line note of which rectangle of a picture is kept, and cuts that rectangle out of
 * decoded pixels. readPictureTrim() checks the line's form, then the picture's size, then the
 * rectangle's bounds, and fills its result only when all three hold. trimmedPixels() makes no
 * checks of its own and relies on those.
 */
#include "engine/resources/PictureTrim.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/resources/AstcFile.h"
#include "engine/resources/FileHandle.h"

namespace engine {

namespace {

// A description is one short line; anything longer is not one.
constexpr size_t kMaxBytes = 256;

// The %n is not counted in sscanf's result, so six means all the numbers were read. It gives where
// the match ended, and only white space may follow: a final newline passes, a further word does
// not.
bool parseLine(const std::string& text, PictureTrim& t) {
    int used = 0;
    if (std::sscanf(text.c_str(),
                    "trim originalWidth %d originalHeight %d offsetX %d offsetY %d w %d h %d%n",
                    &t.originalWidth, &t.originalHeight, &t.offsetX, &t.offsetY, &t.w, &t.h,
                    &used) != 6)
        return false;
    for (size_t i = size_t(used); i < text.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

}  // namespace

std::string trimPathFor(const std::string& picturePath) {
    return besidePicture(picturePath, ".trim");
}

TrimRead readPictureTrim(const std::string& path, int width, int height, PictureTrim& out,
                         std::string& why) {
    // One open, no stat first: most pictures are read outside the preload on the frame thread,
    // and a picture with no description is the common case.
    std::string cannot;
    FileHandle f = openFile(path, "rb", cannot);
    if (!f) {
        // A missing file is the ordinary case and leaves `why` untouched; any other failure to
        // open counts as damage.
        if (errno == ENOENT)
            return TrimRead::None;
        why = "its trim description " + path + ": " + cannot;
        return TrimRead::Damaged;
    }
    // One byte over the limit, so a file that is too long shows itself as 257 bytes read.
    char buf[kMaxBytes + 1];
    size_t got = std::fread(buf, 1, sizeof buf, f.get());
    std::string text(buf, got);
    PictureTrim t;
    if (got > kMaxBytes || text.find('\0') != std::string::npos || !parseLine(text, t)) {
        why = "its trim description " + path + " is not one \"trim ...\" line";
        return TrimRead::Damaged;
    }
    if (t.originalWidth != width || t.originalHeight != height) {
        why = "its trim description " + path + " is for a " + std::to_string(t.originalWidth) +
              "x" + std::to_string(t.originalHeight) + " picture, not " + std::to_string(width) +
              "x" + std::to_string(height);
        return TrimRead::Damaged;
    }
    // Subtracting from the size avoids the overflow that offset plus width could cause with huge
    // numbers. For width 1536 and w 1100, offsetX may be at most 436.
    if (t.w <= 0 || t.h <= 0 || t.offsetX < 0 || t.offsetY < 0 || t.offsetX > width - t.w ||
        t.offsetY > height - t.h) {
        why = "its trim description " + path + " keeps a part outside the picture";
        return TrimRead::Damaged;
    }
    out = t;
    return TrimRead::Trimmed;
}

Image trimmedPixels(const Image& img, const PictureTrim& trim) {
    Image out;
    out.width = trim.w;
    out.height = trim.h;
    out.rgba.resize(size_t(trim.w) * size_t(trim.h) * 4);
    const size_t row = size_t(trim.w) * 4;
    // Rows are copied whole. With a picture 1536 wide and offsets 212 and 96, the first starts at
    // pixel 96 * 1536 + 212 = 147668, byte 590672.
    for (int y = 0; y < trim.h; ++y)
        std::memcpy(
            &out.rgba[size_t(y) * row],
            &img.rgba[(size_t(trim.offsetY + y) * size_t(img.width) + size_t(trim.offsetX)) * 4],
            row);
    return out;
}

}  // namespace engine
