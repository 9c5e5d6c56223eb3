#pragma once
// A picture's trim description: the asset build writes one beside each standalone picture
// (`<name>.trim` beside `<name>.png`), naming the rectangle worth keeping (the whole picture where
// its transparent margins are too thin to matter), and where the pictures are PNG the loader keeps
// only that rectangle of the decoded pixels. One line of text, its numbers named as an atlas
// description names a frame's:
//   trim originalWidth 1536 originalHeight 2048 offsetX 212 offsetY 96 w 1100 h 1850
// Nothing here logs, so the loader's workers use it too.
#include <string>

#include "engine/core/Texture.h"

namespace engine {

struct PictureTrim {
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;  // the kept part's top-left, pixels from the picture's top-left
    int w = 0, h = 0;
    bool operator==(const PictureTrim&) const = default;
};

// Where the trim description of the picture at `picturePath` would be.
std::string trimPathFor(const std::string& picturePath);

enum class TrimRead { None, Trimmed, Damaged };

// Reads the description at `path` for a picture of `width` x `height` pixels: None when there is
// no such file, Damaged (and the reason in `why`) when it cannot be read, is not one well-formed
// line, names another size than the picture's or a part outside it.
TrimRead readPictureTrim(const std::string& path, int width, int height, PictureTrim& out,
                         std::string& why);

// The kept part of decoded pixels; `img` must be the picture the trim was read for.
Image trimmedPixels(const Image& img, const PictureTrim& trim);

}  // namespace engine
